// The Levels plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in LevelsParameters.h, and the framework's tables are derived from those rows.
#include "Plugins/Levels/Source/LevelsParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Levels/Source/PLevels.h"

namespace {

using Tables = DerivedTables<kParameterRows>;

bool LevelsCanRun() { return tonal::CanRunInModes(kAcceptedModes); }

// No Controls row is an enumeration, so the scripting code never reaches these two; the build
// handles enumerated rows all the same.
uint32_t GetEnumValue(uint32_t, uint32_t, const Parameters*) { return 0; }
int16_t GetValueForEnum(uint32_t, uint32_t, Parameters*, int32_t&) { return 0; }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Tables::Controls,
    .ParamsToSave = Tables::ParamsToSave,
    .DESCRIPTOR_ARRAY = Tables::DESCRIPTOR_ARRAY.data(),
    .Ranges = Tables::Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .vendorID = kVendorID,
    .pluginID = "LEVELS--",
    .magichead = "LEVELS--PRST",
    .DefaultSettingsFilName = "LevelsSettings",
    .registryKey = "Quorvellandis-Levels QL-010200_beta",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = true,
    .GetEnumValue = GetEnumValue,
    .GetValueForEnum = GetValueForEnum,
    .FilterCanRun = LevelsCanRun,
};

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  tonal::SetImageModeFlags(params, imageMode);
  bool eightBit = params->is8Bit != 0;
  int bytesPerPixel = 1;
  GetImageStuff(imageMode, eightBit, bytesPerPixel, params->depthScale);
  params->is8Bit = eightBit ? 1 : 0;
}

void InitParameters(Parameters* params) {
  *params = Parameters{};
  ApplyRowDefaults(kParameterRows, params);
  SetImageModeFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t, const Parameters*) { return false; }

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PLevels(isPreview); }

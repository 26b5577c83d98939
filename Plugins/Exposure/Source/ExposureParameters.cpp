// The Exposure plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in ExposureParameters.h, and the framework's tables are derived from those rows.
#include "Plugins/Exposure/Source/ExposureParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "Plugins/Exposure/Source/PExposure.h"

namespace {

using Tables = DerivedTables<kParameterRows>;

// Refuses, with a notice, the modes the pixel path cannot handle (multichannel, bitmap, indexed).
bool ExposureCanRun() { return tonal::CanRunInModes(kAcceptedModes); }

// No Controls row has an enumeration type: the scripting code's enumerated form is built in but
// never reaches these.
uint32_t GetEnumValue(uint32_t, uint32_t, const Parameters*) { return 0; }
int16_t GetValueForEnum(uint32_t, uint32_t, Parameters*, int32_t&) { return 0; }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Tables::Controls,
    .ParamsToSave = Tables::ParamsToSave,
    .DESCRIPTOR_ARRAY = Tables::DESCRIPTOR_ARRAY.data(),
    .Ranges = Tables::Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 7,
    .vendorID = kVendorID,
    .pluginID = "EXPOSURE",
    .magichead = "EXPOSUREPRST",
    .DefaultSettingsFilName = "ExposureSettings",
    .registryKey = "Quorvellandis-Exposure QL-070500",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = true,
    .GetEnumValue = GetEnumValue,
    .GetValueForEnum = GetValueForEnum,
    .FilterCanRun = ExposureCanRun,
};

void InitParameters(Parameters* params) {
  *params = Parameters{};
  ApplyRowDefaults(kParameterRows, params);
  tonal::SetImageModeFlags(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  return RowKeyIgnored(kParameterRows, key, params);
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PExposure(isPreview); }

// The Brightness plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in BrightnessParameters.h, and the framework's tables are derived from those rows.
#include "Plugins/Brightness/Source/BrightnessParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Brightness/Source/MBrightness.h"

namespace {

using Tables = DerivedTables<kParameterRows>;

bool BrightnessCanRun() { return tonal::CanRunInModes(kAcceptedModes); }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Tables::Controls,
    .ParamsToSave = Tables::ParamsToSave,
    .DESCRIPTOR_ARRAY = Tables::DESCRIPTOR_ARRAY.data(),
    .Ranges = Tables::Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 4,
    .vendorID = kVendorID,
    .pluginID = "BRIGHTNS",
    .magichead = "BRIGHTNSPRST",
    .DefaultSettingsFilName = "BrightnessSettings",
    .registryKey = "Quorvellandis-Brightness QL-040300-2",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = BrightnessCanRun,
};

void SetImageModeFlags(Parameters* params, int32_t imageMode) { tonal::SetImageModeFlags(params, imageMode); }

void InitParameters(Parameters* params) {
  *params = Parameters{};
  ApplyRowDefaults(kParameterRows, params);
  SetImageModeFlags(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  return RowKeyIgnored(kParameterRows, key, params);
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new MBrightness(isPreview); }

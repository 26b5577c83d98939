// The Contrast plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in ContrastParameters.h, and the framework's tables are derived from those rows.
#include "Plugins/Contrast/Source/ContrastParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Contrast/Source/PContrast.h"

namespace {

using Tables = DerivedTables<kParameterRows>;

bool ContrastCanRun() { return tonal::CanRunInModes(kAcceptedModes); }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Tables::Controls,
    .ParamsToSave = Tables::ParamsToSave,
    .DESCRIPTOR_ARRAY = Tables::DESCRIPTOR_ARRAY.data(),
    .Ranges = Tables::Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 6,
    .vendorID = kVendorID,
    .pluginID = "CONTRAST",
    .magichead = "CONTRASTPRST",
    .DefaultSettingsFilName = "ContrastSettings",
    .registryKey = "Quorvellandis-Contrast QL-060500",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = ContrastCanRun,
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

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PContrast(isPreview); }

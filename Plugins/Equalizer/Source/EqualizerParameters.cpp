// The Equalizer plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in EqualizerParameters.h, and the framework's tables are derived from those rows.
#include "Plugins/Equalizer/Source/EqualizerParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Equalizer/Source/PEqualization.h"

ImageStatistics gStats;

namespace {

using Tables = DerivedTables<kParameterRows>;

bool EqualizerCanRun() { return tonal::CanRunInModes(kAcceptedModes); }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Tables::Controls,
    .ParamsToSave = Tables::ParamsToSave,
    .DESCRIPTOR_ARRAY = Tables::DESCRIPTOR_ARRAY.data(),
    .Ranges = Tables::Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .vendorID = kVendorID,
    .pluginID = "EQUALIZE",
    .magichead = "EQUALIZEPRST",
    .DefaultSettingsFilName = "EqualizerSettings",
    .registryKey = "Quorvellandis-Equalizer QL-020200",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = EqualizerCanRun,
};

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  const tonal::ImageModeFlags flags = tonal::ImageModeFlagsOf(imageMode);
  params->isGrey = flags.isGreyLike;
  params->isRGB = flags.isRGB;
  params->isCMYK = flags.isCMYK;
  params->isLab = flags.isLab;
}

void InitParameters(Parameters* params) {
  *params = Parameters{};
  ApplyRowDefaults(kParameterRows, params);
  SetImageModeFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
  // Only the live record starts a run; local records must not forget a scan.
  if (params == gParams) gStats.scanDone = false;
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  return RowKeyIgnored(kParameterRows, key, params);
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MScanTilesManager(isPreview, &gStats); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PEqualization(isPreview); }

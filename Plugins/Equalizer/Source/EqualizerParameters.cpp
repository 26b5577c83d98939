// The Equalizer plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in EqualizerParameters.h.
#include "Plugins/Equalizer/Source/EqualizerParameters.h"

#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Equalizer/Source/PEqualization.h"

ImageStatistics gStats;

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "EQUALIZE",
    .magichead = "EQUALIZEPRST",
    .DefaultSettingsFilName = "EqualizerSettings",
    .registryKey = "Quorvellandis-Equalizer QL-020200",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes, tonal::MultichannelChannels::Three>,
};

void SetImageModeFields(Parameters* params, int32_t imageMode) { tonal::SetImageModeFlags(params, imageMode); }

namespace {

// Only the live record starts a run; local records must not forget a scan.
void StartRecord(Parameters* params, int32_t imageMode) {
  SetImageModeFields(params, imageMode);
  if (params == gParams) gStats.scanDone = false;
}

} // namespace

QL_ROW_HOOKS_MANAGED_BY(kParameterRows, PEqualization, StartRecord, MScanTilesManager, &gStats)

// The Antialias plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in AntialiasParameters.h.
#include "Plugins/Antialias/Source/AntialiasParameters.h"

#include "Plugins/Antialias/Source/MBlurTilesManager.h"
#include "Plugins/Antialias/Source/PAntialias.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/ParameterRowsHooks.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .pluginID = "ANTIALIA",
    .magichead = "ANTIALIAPRST",
    .DefaultSettingsFilName = "AntialiasingSettings",
    .registryKey = "Quorvellandis-Anti-aliasing QL-010700",
});

// The bands of a tile overlap and are gathered after all of them ended, so they cannot move their
// own rows tile after tile.
const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .bandsNeedWholeTile = true,
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
};

// The framework runs this at every start over the fields no table carries, so a flat run after a
// layer run never takes its last colour for transparency.
void SetImageModeFields(Parameters* params, int32_t imageMode) {
  const uint32_t mode = uint16_t(imageMode);
  const int32_t filterCase = gFilterRecord ? int32_t(gFilterRecord->filterCase) : int32_t(filterCaseFlatImageNoSelection);
  // A protected layer's transparency must stay: it is smoothed as a flat image.
  params->hostFilterCase = filtercase::HasProtectedTransparency(filterCase) ? filterCaseFlatImageNoSelection : filterCase;
  params->singleChannel = mode <= 15 && ((0x8502u >> mode) & 1u) ? 1 : 0;
  params->hasTransparency = filtercase::HasTransparencyPlane(filterCase) ? 1 : 0;
}

QL_ROW_HOOKS_MANAGED_BY(kParameterRows, PAntialias, SetImageModeFields, MBlurTilesManager)

// The Prismshift plug-in's identity and the hooks the framework calls; its settings are declared
// row by row in PrismshiftParameters.h.
#include "Plugins/Prismshift/Source/PrismshiftParameters.h"

#include "Plugins/Prismshift/Source/PrismshiftPass.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "PRISMSHF",
    .magichead = "PRISMSHFPRST",
    .DefaultSettingsFilName = "PrismshiftSettings",
    .registryKey = "Quorvellandis-Prismshift QL-010100",
});

// The sharpening runs down the rows of a whole tile, so the workers take whole tiles side by side
// (MPrismshiftTilesManager) rather than bands of one.
const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunInButLab<kAcceptedModes, kFilterName>,
};

void SetImageModeFields(Parameters*, int32_t) {}

QL_ROW_HOOKS_MANAGED_BY(kParameterRows, PPrismshift, SetImageModeFields, MPrismshiftTilesManager)

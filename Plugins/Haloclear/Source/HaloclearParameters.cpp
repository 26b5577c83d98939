// The Haloclear plug-in's identity and the hooks the framework calls; its settings are declared
// row by row in HaloclearParameters.h.
#include "Plugins/Haloclear/Source/HaloclearParameters.h"

#include "Plugins/Haloclear/Source/HaloclearPass.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/RowEnumerations.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "HALOCLER",
    .magichead = "HALOCLERPRST",
    .DefaultSettingsFilName = "HaloclearSettings",
    .registryKey = "Quorvellandis-Haloclear QL-010300",
});

// The detail test reads neighbours in the rows of the bands beside it: every band waits for the whole
// tile to be read.
const PluginTraits kPluginTraits = tonal::WithRowEnumerations<kParameterRows>({
    .parametersSize = sizeof(Parameters),
    .bandsNeedWholeTile = true,
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
});

// The record holds nothing that follows from the image mode.
void SetImageModeFields(Parameters*, int32_t) {}

QL_ROW_HOOKS_MANAGED_BY(kParameterRows, PHaloclear, SetImageModeFields, MHaloclearTilesManager)

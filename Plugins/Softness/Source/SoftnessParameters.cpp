// The Softness plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in SoftnessParameters.h.
#include "Plugins/Softness/Source/SoftnessParameters.h"

#include "Plugins/Softness/Source/MSoftnessTilesManager.h"
#include "Plugins/Softness/Source/PSoftness.h"
#include "PluginsCommon/ParameterRowsHooks.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "SOFTNESS",
    .magichead = "SOFTNESSPRST",
    .DefaultSettingsFilName = "MistveilSettings",
    .registryKey = "Quorvellandis-Mistveil QL-030300",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes, tonal::MultichannelChannels::OneOrThree>,
};

QL_ROW_HOOKS_MANAGED_BY(kParameterRows, PSoftness, SetImageModeFields, MSoftnessTilesManager)

// The Contrast plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in ContrastParameters.h.
#include "Plugins/Contrast/Source/ContrastParameters.h"

#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Contrast/Source/PContrast.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 6,
    .pluginID = "CONTRAST",
    .magichead = "CONTRASTPRST",
    .DefaultSettingsFilName = "ContrastSettings",
    .registryKey = "Quorvellandis-Contrast QL-060500",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
};

void SetImageModeFlags(Parameters* params, int32_t imageMode) { tonal::SetImageModeFlags(params, imageMode); }

QL_ROW_HOOKS(kParameterRows, PContrast, SetImageModeFlags)

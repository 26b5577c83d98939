// The Brightness plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in BrightnessParameters.h.
#include "Plugins/Brightness/Source/BrightnessParameters.h"

#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Brightness/Source/MBrightness.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 4,
    .pluginID = "BRIGHTNS",
    .magichead = "BRIGHTNSPRST",
    .DefaultSettingsFilName = "BrightnessSettings",
    .registryKey = "Quorvellandis-Brightness QL-040300-2",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
};

void SetImageModeFlags(Parameters* params, int32_t imageMode) { tonal::SetImageModeFlags(params, imageMode); }

QL_ROW_HOOKS(kParameterRows, MBrightness, SetImageModeFlags)

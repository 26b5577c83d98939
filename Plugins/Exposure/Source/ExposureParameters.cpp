// The Exposure plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in ExposureParameters.h.
#include "Plugins/Exposure/Source/ExposureParameters.h"

#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Exposure/Source/PExposure.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 7,
    .pluginID = "EXPOSURE",
    .magichead = "EXPOSUREPRST",
    .DefaultSettingsFilName = "ExposureSettings",
    .registryKey = "Quorvellandis-Exposure QL-070500",
});

const PluginTraits kPluginTraits = EnumeratedFormWithoutEnumerations({
    .parametersSize = sizeof(Parameters),
    // Refuses, with a notice, the modes the pixel path cannot handle (multichannel, bitmap, indexed).
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
});

QL_ROW_HOOKS(kParameterRows, PExposure, tonal::SetImageModeFlags)

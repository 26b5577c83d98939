// The Exposure plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in ExposureParameters.h.
#include "Plugins/Exposure/Source/ExposureParameters.h"

#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Exposure/Source/PExposure.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 7,
    .vendorID = kVendorID,
    .pluginID = "EXPOSURE",
    .magichead = "EXPOSUREPRST",
    .DefaultSettingsFilName = "ExposureSettings",
    .registryKey = "Quorvellandis-Exposure QL-070500",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = true,
    .GetEnumValue = NoEnumValue,
    .GetValueForEnum = NoValueForEnum,
    // Refuses, with a notice, the modes the pixel path cannot handle (multichannel, bitmap, indexed).
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
};

QL_ROW_HOOKS(kParameterRows, PExposure, tonal::SetImageModeFlags)

// The Silvermote plug-in's identity and the hooks the framework calls; its settings are declared
// row by row in SilvermoteParameters.h.
#include "Plugins/Silvermote/Source/SilvermoteParameters.h"

#include "Plugins/Silvermote/Source/MSilvermote.h"
#include "Plugins/Silvermote/Source/MSilvermoteManager.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"

// The signature is one character longer than the code and "PRST": files begin "SILVMOTEAPRS".
const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "SILVMOTE",
    .magichead = "SILVMOTEAPRST",
    .DefaultSettingsFilName = "SilvermoteSettings",
    .registryKey = "Quorvellandis-Silvermote QL-010100",
});

// One transformer and none of the framework's workers: the strips go one after another, the grain
// of each continuing the one above it; the transformer shares a strip's fields among threads of
// its own.
const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .applyWithoutWorkers = true,
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes, tonal::MultichannelChannels::OneOrThree>,
};

bool IsGreyImage(int32_t imageMode, int32_t planes) {
  return planes == 1 || imageMode == plugInModeGrayScale || imageMode == plugInModeDuotone ||
         imageMode == plugInModeGray16 || imageMode == plugInModeDuotone16;
}

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  params->greyImage = IsGreyImage(imageMode, GetPlanesSpecial(imageMode)) ? 1 : 0;
}

QL_ROW_HOOKS_MANAGED_BY(kParameterRows, MSilvermote, SetImageModeFields, MSilvermoteManager)

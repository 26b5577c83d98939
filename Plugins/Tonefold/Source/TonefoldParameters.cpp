// The Tonefold plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in TonefoldParameters.h.
#include "Plugins/Tonefold/Source/TonefoldParameters.h"

#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Tonefold/Source/PTonefold.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "TONEFOLD",
    .magichead = "TONEFOLDPRST",
    .DefaultSettingsFilName = "TonefoldSettings",
    .registryKey = "Quorvellandis-Tonefold QL-020300",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes, tonal::MultichannelChannels::OneOrThree>,
};

// Whether saturation gets recorded hangs on the last field set here: its row in kParameterRows
// names hasColour as its recordedWhile condition.
void SetImageModeFields(Parameters* params, int32_t imageMode) {
  tonal::SetImageModeFlags(params, imageMode);
  // Lab (9 and 12) is flagged grey-like but is absent from this list, so a three-plane Lab image
  // still has colour. An RGB image (3) with one target plane passes this test and is turned down
  // by the plane count below.
  const bool oneChannelMode = imageMode == 1 || imageMode == 8 || imageMode == 10 || imageMode == 15;
  params->hasColour = !oneChannelMode && GetPlanesSpecial(imageMode) != 1;
}

QL_ROW_HOOKS(kParameterRows, PTonefold, SetImageModeFields)

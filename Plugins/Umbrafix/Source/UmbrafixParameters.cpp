// The Umbrafix plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in UmbrafixParameters.h.
#include "Plugins/Umbrafix/Source/UmbrafixParameters.h"

#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Umbrafix/Source/PUmbrafix.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 3,
    .pluginID = "UMBRAFIX",
    .magichead = "UMBRAFIXPRST",
    .DefaultSettingsFilName = "UmbrafixSettings",
    .registryKey = "Quorvellandis-Umbrafix QL-030400-1",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes, tonal::MultichannelChannels::Three>,
};

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  tonal::SetImageModeFlags(params, imageMode);
  // Narrower than isGreyLike, which also takes in Lab's modes 9 and 12.
  params->is1Channel = imageMode == 1 || imageMode == 8 || imageMode == 10 || imageMode == 15;
  // Reads isGreyLike, so it has to follow SetImageModeFlags; ahead of it, the answer would rest on
  // whatever the record held before. Mode 3 switches the colour inclusion on, mode 9 switches it
  // off.
  params->colorIncludeEnabled = !params->isGreyLike;
}

QL_ROW_HOOKS(kParameterRows, PUmbrafix, SetImageModeFields)

// The Posterizer plug-in's identity and the hooks the framework calls; its settings are declared
// row by row in PosterizerParameters.h.
#include "Plugins/Posterizer/Source/PosterizerParameters.h"

#include "Plugins/Posterizer/Source/PosterizerPass.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/RowEnumerations.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "POSTERIZ",
    .magichead = "POSTERIZPRST",
    .DefaultSettingsFilName = "PosterizeSettings",
    .registryKey = "Quorvellandis-Posterizer QL-010400",
});

// The size is taken from the record itself, so it follows when a field is added.
const PluginTraits kPluginTraits = tonal::WithRowEnumerations<kParameterRows>({
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes, tonal::MultichannelChannels::Three>,
});

// Both flags are set together and stay opposites: the dialog reads greyOrLabImage to disable the
// hue controls, while the hue rows name hasHue as their condition for being recorded. Changing one
// alone would let the two disagree.
void SetImageModeFields(Parameters* params, int32_t imageMode) {
  params->greyOrLabImage = tonal::ImageModeFlagsOf(imageMode).isGreyLike;
  params->hasHue = !params->greyOrLabImage;
}

QL_ROW_HOOKS(kParameterRows, MPosterize, SetImageModeFields)

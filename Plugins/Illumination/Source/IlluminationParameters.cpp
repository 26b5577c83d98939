// The Illumination plug-in's identity and the hooks the framework calls; its settings are declared
// row by row in IlluminationParameters.h.
#include "Plugins/Illumination/Source/IlluminationParameters.h"

#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/MOffsetTilesManager.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Illumination/Source/PIllumination.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "GLOWSMTH",
    .magichead = "GLOWSMTHPRST",
    .DefaultSettingsFilName = "GlowsmithSettings",
    .registryKey = "Quorvellandis-Illumination-010400",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes, tonal::MultichannelChannels::OneOrThree>,
};

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  tonal::SetImageModeFlags(params, imageMode);
  params->hasTransparency = gFilterRecord && filtercase::IsLayer(gFilterRecord->filterCase);
}

// The effect is laid out over the filter rectangle, in the apply pass as in the preview.
QL_ROW_HOOKS_MANAGED_BY(kParameterRows, PIllumination, SetImageModeFields, MOffsetTilesManager)

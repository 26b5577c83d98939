// The Vignetting plug-in's identity and the hooks the framework calls; its settings are declared
// row by row in VignettingParameters.h.
#include "Plugins/Vignetting/Source/VignettingParameters.h"

#include "Plugins/Vignetting/Source/VignettingPass.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/MOffsetTilesManager.h"
#include "PluginsCommon/ParameterRowsHooks.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "RINGFADE",
    .magichead = "RINGFADEPRST",
    .DefaultSettingsFilName = "VignettingSettings",
    .registryKey = "Quorvellandis-Vignetting QL-030100",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes, tonal::MultichannelChannels::OneOrThree>,
};

bool TransparencyAllowed(int32_t imageMode, int32_t filterCase) {
  const bool inkOrLab = imageMode == plugInModeCMYKColor || imageMode == plugInModeLabColor ||
                        imageMode == plugInModeLab48 || imageMode == plugInModeCMYK64;
  return !inkOrLab && filtercase::HasTransparencyPlane(filterCase);
}

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  tonal::SetImageModeFlags(params, imageMode);
  params->transparencyAllowed = TransparencyAllowed(imageMode, gFilterRecord ? int32_t(gFilterRecord->filterCase) : int32_t(filterCaseFlatImageNoSelection));
}

// Both passes measure from the filter rectangle's corner: the centre is the rectangle's.
QL_ROW_HOOKS_MANAGED_BY(kParameterRows, MVignetting, SetImageModeFields, MOffsetTilesManager)

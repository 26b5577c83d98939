// The Phimark plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in PhimarkParameters.h.
#include "Plugins/Phimark/Source/PhimarkParameters.h"

#include <algorithm>

#include "Plugins/Phimark/Source/PPhimark.h"
#include "PluginsCommon/ParameterRowsHooks.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "PHIMARKS",
    .magichead = "PHIMARKSPRST",
    .DefaultSettingsFilName = "PhimarkSettings",
    .registryKey = "Quorvellandis-Phimark-010500",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
};

// The frame starts as the whole filter rectangle.
void SetFilterSizeFields(Parameters* params, int32_t) {
  if (!gFilterRecord) return;
  const Rect& r = gFilterRecord->filterRect;
  params->filterHeight = params->frameHeight = std::clamp<int32_t>(r.bottom - r.top, 0, kMaxFrameSide);
  params->filterWidth = params->frameWidth = std::clamp<int32_t>(r.right - r.left, 0, kMaxFrameSide);
}

QL_ROW_HOOKS_MANAGED_BY(kParameterRows, PPhimark, SetFilterSizeFields, PPhimarkTilesManager)

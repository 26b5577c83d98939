// The Monoforge plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in MonoforgeParameters.h.
#include "Plugins/Monoforge/Source/MonoforgeParameters.h"

#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/RowEnumerations.h"
#include "Plugins/Monoforge/Source/PMonoforge.h"

namespace {

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  params->ColorImage = 1;
  params->CMYKMode = 0;
  const uint32_t mode = uint32_t(uint16_t(imageMode));
  if (mode > 15) return;
  if (mode == 1 || mode == 8 || mode == 10 || mode == 15) params->ColorImage = 0;
  else if (mode == 4 || mode == 13) params->CMYKMode = 1;
}

} // namespace

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "MONOFORG",
    .magichead = "MONOFORGPRST",
    .DefaultSettingsFilName = "MonoforgeSettings",
    .registryKey = "Quorvellandis-Monoforge QL-010800-3",
});

// A field outside a list (a record the rows never clamped) answers 0, never a read past it.
const PluginTraits kPluginTraits = tonal::WithRowEnumerations<kParameterRows>({
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunInButLab<kAcceptedModes, kFilterName>,
});

QL_ROW_HOOKS(kParameterRows, PMonoforge, SetImageModeFields)

// The Skywash plug-in's identity and the hooks the framework calls, with the two colour forms'
// converters; its settings are declared row by row in SkywashParameters.h.
#include "Plugins/Skywash/Source/SkywashParameters.h"

#include "Plugins/Skywash/Source/PSkywash.h"
#include "PluginsCommon/MOffsetTilesManager.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ColourForms.h"

namespace {

// Both directions of conversion share this pairing, so integers and host colours cannot be matched
// differently on the way out and back.
void ForEachColour(Parameters* p, void (*convert)(const tonal::ColourForm&)) {
  convert({&p->CL03, &p->ColorOneR, &p->ColorOneG, &p->ColorOneB});
  convert({&p->CL04, &p->ColorTwoR, &p->ColorTwoG, &p->ColorTwoB});
  convert({&p->CL01, &p->ColorOnePR, &p->ColorOnePG, &p->ColorOnePB});
  convert({&p->CL02, &p->ColorTwoPR, &p->ColorTwoPG, &p->ColorTwoPB});
}

// The registry stores the colours in host form alone, so the integers are derived once it has been
// read.
void RebuildIntegers() {
  if (gParams) ColorToColors(gParams);
}

} // namespace

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "SKYWASHS",
    .magichead = "BEAMWORKPRST",
    .DefaultSettingsFilName = "SkywashSettings",
    .registryKey = "Quorvellandis-Skywash-010600",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .ReadRegistryParametersDone = RebuildIntegers,
    .FilterCanRun = tonal::CanRunWithThreeColoursButLab<kAcceptedModes, kFilterName>,
};

void ColorsToColor(Parameters* params) { ForEachColour(params, tonal::IntegersToColour); }
void ColorToColors(Parameters* params) { ForEachColour(params, tonal::ColourToIntegers); }

// The host colours win here: integers just changed must go through ColorsToColor first, or they
// are overwritten.
void SetImageModeFields(Parameters* params, int32_t imageMode) {
  tonal::SetImageModeFlags(params, imageMode);
  ColorToColors(params);
}

// The script-done hook is written out by hand because descriptors carry the integers alone, while
// the pass takes the host colours CL03 and CL04 from their slots.
QL_ROW_HOOKS_WITHOUT_SCRIPT_DONE(kParameterRows, PSkywash, SetImageModeFields, MOffsetTilesManager)
void ReadScriptParametersDone(Parameters* params) { ColorsToColor(params); }

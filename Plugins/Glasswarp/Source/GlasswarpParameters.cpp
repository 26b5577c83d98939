// The Glasswarp plug-in's identity and the hooks the framework calls; its settings are declared
// row by row in GlasswarpParameters.h.
#include "Plugins/Glasswarp/Source/GlasswarpParameters.h"

#include "Plugins/Glasswarp/Source/PGlasswarp.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/RowEnumerations.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "GLASWARP",
    .magichead = "GLASWARPPRST",
    .DefaultSettingsFilName = "GlasswarpSettings",
    .registryKey = "Quorvellandis-Glasswarp QL-040400_1",
});

// One transformer over the whole image, no workers. An enumeration index outside its list (a
// record written around the rows' clamp) is recorded as the nearest value, never read past it.
const PluginTraits kPluginTraits =
    tonal::WithRowEnumerations<kParameterRows, tonal::FieldOutsideList::Nearest>({
        .parametersSize = sizeof(Parameters),
        .applyWithoutWorkers = true,
        .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
    });

void SetImageModeFields(Parameters*, int32_t) {}

bool IgnoreScriptParameter(uint32_t key, const Parameters* p) {
  static constexpr FourCC kSeparateKeys[] = {MakeFourCC("BarV"), MakeFourCC("BarH"), MakeFourCC("PinV"),
                                              MakeFourCC("PinH"), MakeFourCC("UpDn"), MakeFourCC("LfRt")};
  for (const FourCC k : kSeparateKeys)
    if (key == k) return p->distortionType == 0;
  if (key == MakeFourCC("BarP")) return p->distortionType != 0;
  if (key == MakeFourCC("Z2Ft")) return p->distortionType == 2;
  if (key == MakeFourCC("AtWt")) return p->zoomToFit == 0;
  return false;
}

QL_ROW_HOOKS_BUT_IGNORE_(kParameterRows, PGlasswarp, SetImageModeFields, MFullTilesManager)

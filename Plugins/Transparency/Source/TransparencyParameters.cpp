// The Transparency plug-in's identity and the hooks the framework calls; its settings are declared
// row by row in TransparencyParameters.h.
#include "Plugins/Transparency/Source/TransparencyParameters.h"

#include <cstring>

#include "Plugins/Transparency/Source/PTransparency.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"

namespace {

constexpr FourCC Code(const char (&c)[5]) {
  return (FourCC(uint8_t(c[0])) << 24) | (FourCC(uint8_t(c[1])) << 16) | (FourCC(uint8_t(c[2])) << 8) |
         FourCC(uint8_t(c[3]));
}

constexpr FourCC kModeType = Code("ShMt");
constexpr FourCC kModes[4] = {Code("ShM1"), Code("ShM2"), Code("ShM3"), Code("ShM4")};

uint32_t TransparencyEnumValue(uint32_t enumType, uint32_t, const Parameters* p) {
  if (enumType != kModeType) return 0;
  if (p->lights) return kModes[0];
  if (p->darks) return kModes[1];
  if (p->midtones) return kModes[2];
  if (p->darksLights) return kModes[3];
  return 0;
}

// Sets the flags itself and answers "handled": the framework stores nothing.
int16_t TransparencyValueForEnum(uint32_t enumType, uint32_t enumValue, Parameters* p, int32_t&) {
  if (enumType != kModeType) return 0;
  p->lights = enumValue == kModes[0] ? 1 : 0;
  p->darks = enumValue == kModes[1] ? 1 : 0;
  p->midtones = enumValue == kModes[2] ? 1 : 0;
  p->darksLights = enumValue == kModes[3] ? 1 : 0;
  return -100;
}

// A layer's transparency is what the filter changes: flat images are refused before anything is
// read, and so are modes the pixel path does not handle.
bool TransparencyCanRun() {
  if (!filtercase::HasTransparencyPlane(gFilterRecord->filterCase)) {
    ReportError(17000, 3, 0);
    *gResult = userCanceledErr;
    return false;
  }
  return tonal::CanRunInModes(kAcceptedModes);
}

// The registry stores the mode as its index only, while the pass reads the flags: a run from the
// registry alone (a repeat in a new host) would otherwise fall back to the default Lights flag. A
// descriptor read later still sets the flags its own way.
void FlagsFollowTheStoredMode() {
  Parameters* p = gParams;
  p->lights = p->transparencyMode == 0 ? 1 : 0;
  p->darks = p->transparencyMode == 1 ? 1 : 0;
  p->midtones = p->transparencyMode == 2 ? 1 : 0;
  p->darksLights = p->transparencyMode == 3 ? 1 : 0;
}

} // namespace

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .pluginID = "TRANSPAR",
    .magichead = "TRANSPARPRST",
    .DefaultSettingsFilName = "TransparencySettings",
    .registryKey = "Quorvellandis-Transparency QL-040100",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = true,
    .GetEnumValue = TransparencyEnumValue,
    .GetValueForEnum = TransparencyValueForEnum,
    .ReadRegistryParametersDone = FlagsFollowTheStoredMode,
    .FilterCanRun = TransparencyCanRun,
};

void InitParameters(Parameters* params) {
  std::memset(static_cast<void*>(params), 0, sizeof *params); // padding too: the record is kept byte for byte
  ApplyRowDefaults(kParameterRows, params);
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* p) {
  if (key == Code("DkLm") || key == Code("LtLm") || key == Code("Soft") || key == Code("Targ"))
    return uint32_t(p->transparencyMode - 2) > 1;
  if (key == Code("Sprd")) return !p->foreground && !p->background;
  return false;
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PTransparency(isPreview); }

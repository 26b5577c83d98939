// The Sharpness plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in SharpnessParameters.h.
#include "Plugins/Sharpness/Source/SharpnessParameters.h"

#include "Plugins/Sharpness/Source/PSharpness.h"
#include "Plugins/Sharpness/Source/SharpenMath.h"
#include "Plugins/Sharpness/Source/PSharpnessTilesManager.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/RowEnumerations.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 6,
    .pluginID = "SHARPNES",
    .magichead = "SHARPNESPRST",
    .DefaultSettingsFilName = "SharpnessSettings",
    .registryKey = "Quorvellandis-Sharpness QL-070300",
});

const PluginTraits kPluginTraits = tonal::WithRowEnumerations<kParameterRows>({
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
});

// Bits 1, 8, 10 and 15 of the constant mark the one-channel modes. The cast makes a negative mode
// large, and the test against 15 comes first because shifting a 32-bit value by 32 or more is
// undefined.
void SetImageModeFields(Parameters* params, int32_t imageMode) {
  const uint32_t mode = uint16_t(imageMode);
  params->singleChannel = mode <= 15 && ((0x8502u >> mode) & 1u) ? 1 : 0;
}

// The three steps must keep this order, as each overwrites part of the one before. With no host
// record the image is taken as RGB, so singleChannel becomes 0.
void InitParameters(Parameters* params) {
  std::memset(static_cast<void*>(params), 0, sizeof *params); // padding too: the record is kept byte for byte
  ApplyRowDefaults(kParameterRows, params);
  SetImageModeFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

// The anti-alias key is ignored for the blur-only method and the mask key while neither range is
// on; other keys follow their own rows.
bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  if (key == MakeFourCC("Anti")) return params->method == sharpness::BlurOnly;
  if (key == MakeFourCC("MOOR")) return !params->useBrightness && !params->useColorRange;
  return RowKeyIgnored(kParameterRows, key, params);
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new PSharpnessTilesManager(isPreview); }

// The tiles manager casts its transformers to PSharpness without a check, so this must keep
// returning that type.
MTileTransformer* BuildTileTransformer(bool isPreview) { return new PSharpness(isPreview); }

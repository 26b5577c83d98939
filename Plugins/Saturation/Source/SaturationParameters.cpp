// The Saturation plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in SaturationParameters.h.
#include "Plugins/Saturation/Source/SaturationParameters.h"

#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/HueColor.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/RowEnumerations.h"
#include "Plugins/Saturation/Source/PSaturation.h"

namespace {

constexpr uint32_t Code(const char* text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// The chroma threshold means nothing to the two modes that ignore it.
bool ThresholdUnused(uint32_t key, const Parameters* params) {
  return key == Code("SatT") && uint32_t(params->saturationMode - 2) <= 1;
}

} // namespace

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 7,
    .pluginID = "SATURATE",
    .magichead = "SATURATEPRST",
    .DefaultSettingsFilName = "SaturationSettings",
    .registryKey = "Quorvellandis-Saturation QL-080100",
});

// A mode that slipped past the rows' clamp records as the nearest mode.
const PluginTraits kPluginTraits = tonal::WithRowEnumerations<kParameterRows, tonal::FieldOutsideList::Nearest>({
    .parametersSize = sizeof(Parameters),
    // Refuses, with a notice, images without three colour planes and the modes the path cannot handle.
    .FilterCanRun = tonal::CanRunWithThreeColoursButLab<kAcceptedModes, kFilterName>,
});

QL_ROW_HOOKS_ALSO_IGNORING(kParameterRows, PSaturation, tonal::SetImageModeFlags, ThresholdUnused)

// The swatch colour of a hue, in single precision.
RGBColor CalculateColor(int32_t v, int32_t lo, int32_t hi) {
  return tonal::HslSwatchColor(v, lo, hi, tonal::SwatchLift::Computed);
}
void CalculateColor(int32_t v, RGBColor& color, int32_t lo, int32_t hi) { color = CalculateColor(v, lo, hi); }

// The two colours of the dialog's hue-range ends: a hue's chroma at the luminance of the brightness
// range's middle while that range is on, else at a luminance that rises from 100 at hue 0 to 250 at 512.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

namespace sharpness {

// The luminance a swatch of hue `hue` (0..1023) is drawn at.
int32_t SwatchLuminance(bool useBrightness, int32_t brightnessFrom, int32_t brightnessTo, int32_t hue);

void GetColorForSwatches(bool useBrightness, int32_t brightnessFrom, int32_t brightnessTo, int32_t fromHue,
                         int32_t toHue, RGBColor& fromSwatch, RGBColor& toSwatch);

} // namespace sharpness

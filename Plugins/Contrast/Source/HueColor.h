// The colour a hue swatch shows for a colour-range value v (0..255 on the hue circle: 128 is red
// and the hues run backwards as v grows), at the lightness of lo..hi and a fixed saturation.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

// Host 16-bit components (0..32768).
void CalculateColor(int32_t v, RGBColor& color, int32_t lo, int32_t hi);
RGBColor CalculateColor(int32_t v, int32_t lo, int32_t hi);

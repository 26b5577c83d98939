// The dialog-independent half of the hue-swatch controls that several tonal filters share: the
// colour a hue swatch shows for a slider value. The controllers call it and only move the result
// into their controls. (The brightness-range sliders' order is ContrastShared's.)
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

namespace rangecontrols {

// Index 0..254 of a hue-range slider value 0..255 on the swatch hue circle: 128 - v, wrapped
// (0 red, 85 green, 170 blue). 0 and 255 share index 128.
int32_t HueIndex(int32_t value);

// The swatch colour of `value`, as host 16-bit components: the hue at HueIndex(value), saturation
// 200/255 and lightness ((low + high) / 2) / 255. The swatches pass low 0 and high 255.
RGBColor CalculateColor(int32_t value, int32_t low, int32_t high);
void CalculateColor(int32_t value, RGBColor& color, int32_t low, int32_t high);

} // namespace rangecontrols

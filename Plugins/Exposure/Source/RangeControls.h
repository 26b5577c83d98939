// The dialog-independent half of the hue-swatch and brightness-range controls that several tonal
// filters share: the colour a hue swatch shows for a slider value, and how the dark-limit,
// light-limit and target sliders keep their order when one of them moves. The controllers call
// these and only move the results into their controls; the Exposure transformer uses the same
// target rule so that a scripted or filed set of values out of order behaves as the dialog shows it.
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

// Slider values of one brightness range, 0..255 each.
struct BrightnessRange {
  int32_t dark;
  int32_t light;
  int32_t target;
  bool operator==(const BrightnessRange&) const = default;
};

// The target the sliders show for stored values: the dark limit when below it, else at most the
// light limit. The two limits are not compared with each other.
int32_t ShownTarget(const BrightnessRange& range);

// The values after the user moved one slider (`range` holds what the three sliders show now):
// the dark limit pushes the target and the light limit up, the light limit pushes both down, and
// the target stays between the two limits.
BrightnessRange AfterDarkLimitMoved(BrightnessRange range);
BrightnessRange AfterLightLimitMoved(BrightnessRange range);
BrightnessRange AfterTargetMoved(BrightnessRange range);

} // namespace rangecontrols

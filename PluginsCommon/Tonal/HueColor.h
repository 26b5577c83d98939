// The colour a hue swatch shows for a colour-range value v (0..255 on the hue circle: 128 is red
// and the hues run backwards as v grows), in host 16-bit components (0..32768). Two forms exist:
// the fixed-level circle of the first tonal dialog and the HSL swatch of the later ones.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

namespace tonal {

// Index 0..254 of v on the swatch hue circle: 128 - v, wrapped (0 red, 85 green, 170 blue). 0 and
// 255 share index 128.
int32_t HueIndex(int32_t value);

// The fixed-level circle: every channel sits between 8-bit 28 and 227, double precision.
RGBColor FixedLevelHueColor(int32_t value);

// How the HSL swatch forms the factor 1 + S of its lower half: as the literal 1.7843137383460999
// or as 1 + 200/255 in single precision. The two differ in the last bit, which moves some
// lightnesses by one 8-bit step.
enum class SwatchLift { Literal, Computed };

// The hue at HueIndex(value), saturation 200/255 and lightness ((low + high) / 2) / 255, in single
// precision. The swatches pass low 0 and high 255.
RGBColor HslSwatchColor(int32_t value, int32_t low, int32_t high, SwatchLift lift);

// The same swatch computed in double precision.
RGBColor HslSwatchColorInDouble(int32_t value, int32_t low, int32_t high);

// The swatch of a hue on the 1024-step circle (0 +U, 256 +V): the colour of lightness
// HueCircleSwatchLightness(hue) in that direction, in host 16-bit components.
RGBColor HueCircleSwatch(int32_t hue);

// 100 at hue 0, rising to 250 at 512 and back to 101 at 1023; the swatch's text turns white below 128.
int32_t HueCircleSwatchLightness(int32_t hue);

} // namespace tonal

// The fixed-level circle under the dialog's names; the second form packs three 16-bit values, red
// lowest.
void CalculateColor(int32_t v, RGBColor& color);
uint64_t CalculateRGBColor(int32_t v);

// The HSL swatch under the dialog's names. Each plug-in that shows it defines the pair with its
// own SwatchLift beside its controller; the plain form returns the colour.
void CalculateColor(int32_t v, RGBColor& color, int32_t lo, int32_t hi);
RGBColor CalculateColor(int32_t v, int32_t lo, int32_t hi);

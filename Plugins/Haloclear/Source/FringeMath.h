// The Haloclear filter's colour arithmetic: HSL of a pixel, the hue index 0..255, the hue range
// test, the correction of one fringe definition and the colour of a hue index.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

namespace fringe {

struct Hsl {
  double h; // fraction of a turn, 0..1
  double s;
  double l;
};

// r, g, b in 0..1; a grey has hue and saturation 0.
Hsl HslOf(double r, double g, double b);

// The hue index of a hue fraction, rounded: 0..255.
int32_t HueIndex(double h);

// start <= h <= end; a range with start above end wraps through 0 and leaves both ends out.
bool InHueRange(int32_t h, int32_t start, int32_t end);

// (h, s, l) back to r, g, b in 0..1 (above 1 when l is lifted past white).
std::array<double, 3> RgbOf(double h, double s, double l);

// One fringe definition's factors, from its fields.
struct Definition {
  double effect;     // e = effect / 100
  double killRed, killGreen, killBlue; // kill / 50
  double desaturation; // (100 - desaturate) / 100
  double brightness;   // (500 + brightness) / 500
};

// The working state of a pixel: its samples and the lightness and saturation carried on.
struct FringePixel {
  std::array<int32_t, 3> c;
  double l, s;
};

// Corrects a fringe pixel by one definition at the depth's top value M.
void Correct(FringePixel& px, const Definition& d, double M);

// The colour of a hue index at saturation and lightness 0.5, in host 16-bit components.
RGBColor CalculateColor(int32_t hueIndex);

// The fringe kinds the dialog loads: desaturate, hue start, hue end, kill red, green and blue.
struct FringePreset {
  int32_t desaturate, start, end, killRed, killGreen, killBlue;
};
inline constexpr FringePreset kFringePresets[] = {
    {40, 100, 150, 0, 50, 0}, {0, 140, 190, 0, 20, 40}, {20, 155, 255, 60, 0, 60},
    {0, 180, 210, 20, 0, 40}, {30, 190, 255, 60, 0, 15},
};

} // namespace fringe

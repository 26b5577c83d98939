/*
 * Splits a pixel into hue, saturation and lightness, tests hue indices against a range and
 * corrects fringe colour. Correct lowers the samples, takes the hue of the weakened colour from
 * HslOf and rebuilds the pixel through RgbOf. It reads and updates px.l and px.s, so the caller
 * fills them first and a second definition starts from the first one's result.
 */
#include "Plugins/Haloclear/Source/FringeMath.h"

#include <algorithm>

#include "PluginsCommon/Tonal/HueColor.h"

namespace fringe {

Hsl HslOf(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = 0.5 * (mx + mn);
  if (mx == mn) return {0, 0, l};
  const double d = mx - mn;
  // A denominator of 0 or less (samples outside 0..1) has no saturation to give.
  const double denominator = l < 0.5 ? mx + mn : 2 - mx - mn;
  const double s = denominator > 0 ? d / denominator : 0;
  double h = r == mx ? (g - b) / d : g == mx ? (b - r) / d + 2 : (r - g) / d + 4;
  h /= 6;
  // Red on top with more blue than green gives a negative hue: (1, 0, 0.5) yields -0.5 / 6,
  // wrapped to 0.917.
  return {h < 0 ? h + 1 : h, s, l};
}

int32_t HueIndex(double h) { return int32_t(std::clamp(h, 0.0, 1.0) * 255 + 0.5); }

bool InHueRange(int32_t h, int32_t start, int32_t end) {
  if (start <= end) return start <= h && h <= end;
  return h > start || h < end;
}

std::array<double, 3> RgbOf(double h, double s, double l) {
  if (s == 0) return {l, l, l};
  const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
  return {tonal::HslLevel(p, q, h + 1.0 / 3), tonal::HslLevel(p, q, h), tonal::HslLevel(p, q, h - 1.0 / 3)};
}

void Correct(FringePixel& px, const Definition& d, double M) {
  // The weight vanishes for greys and at white: l 0.5, s 0.8 and effect 1 give 0.75 * 0.8 = 0.6.
  const double k = (1 - px.l * px.l) * px.s * d.effect;
  const double l2 = px.l * px.l, s2 = px.s * px.s;
  const double r = std::max(0.0, px.c[0] - px.c[0] * k * d.killRed);
  const double g = std::max(0.0, px.c[1] - px.c[1] * k * d.killGreen * s2 * l2);
  const double b = std::max(0.0, px.c[2] - px.c[2] * k * d.killBlue);
  const Hsl reduced = HslOf(r / M, g / M, b / M);
  px.s = std::min(px.s, reduced.s * d.desaturation);
  px.l = px.l * d.brightness;
  const std::array<double, 3> rgb = RgbOf(reduced.h, px.s, px.l);
  // Kept in range before the conversion: a lifted lightness reaches past the top.
  for (int32_t c = 0; c < 3; ++c) px.c[size_t(c)] = int32_t(std::clamp(rgb[size_t(c)] * M, 0.0, M));
}

RGBColor CalculateColor(int32_t hueIndex) {
  const std::array<double, 3> v = RgbOf(hueIndex / 255.0, 0.5, 0.5);
  auto host = [](double value) { return uint16_t(float(int32_t(value * 255)) * 128.50197f + 0.5f); };
  return {host(v[0]), host(v[1]), host(v[2])};
}

} // namespace fringe

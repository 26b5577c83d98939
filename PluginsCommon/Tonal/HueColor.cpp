/*
 * Turns slider and hue values into host colours by three routes: a fixed-level circle, HSL
 * swatches in single or double precision, and an integer circle with its own lightness curve. The
 * first two read one level curve at points a third of a turn apart for red, green and blue, then
 * pass through HostComponent.
 */
#include "PluginsCommon/Tonal/HueColor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tonal {

namespace {

// The host component of a level: its 8-bit value (truncated) widened to 0..32768.
template <class Level>
uint16_t HostComponent(Level level) {
  // Truncation comes before widening, so 0.5 becomes 127 and then 16320; a tiny rounding change in
  // a level can move the result by a whole 8-bit step.
  const int32_t eightBit = int32_t(level * 255);
  return uint16_t(float(eightBit) * 128.50197f + 0.5f);
}

constexpr double kLowLevel = 0.11134179161860835;
constexpr double kLevelSpan = 0.7812379853902343;

double FixedLevel(double t) {
  if (t < 0) t += 1;
  else if (t > 1) t -= 1;
  if (t < 1.0 / 6) return kLowLevel + kLevelSpan * 6 * t;
  if (t < 0.5) return kLowLevel + kLevelSpan;
  if (t < 2.0 / 3) return kLowLevel + kLevelSpan * (2.0 / 3 - t) * 6;
  return kLowLevel;
}

// One precision throughout (single for most swatches): the swatch values depend on it.
template <class Real>
Real HslLevel(Real p, Real q, Real t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (Real(2) / 3 - t) * 6;
  return p;
}

} // namespace

// Hue falls as the value rises, and a negative result wraps once by 255: 128 gives 0, 200 gives
// -72 and then 183.
int32_t HueIndex(int32_t value) {
  const int32_t h = 128 - value;
  return h < 0 ? h + 255 : h;
}

// At v = 128 the hue is 0, so red takes the high level and the others the low one: {29170, 3598,
// 3598}.
RGBColor FixedLevelHueColor(int32_t v) {
  double h = double(128 - v) / 255;
  if (128 - v < 0) h += 1;
  return {HostComponent(FixedLevel(h + 1.0 / 3)), HostComponent(FixedLevel(h)), HostComponent(FixedLevel(h - 1.0 / 3))};
}

RGBColor HslSwatchColor(int32_t value, int32_t low, int32_t high, SwatchLift lift) {
  const float h = float(HueIndex(value)) / 255;
  const float lightness = float((low + high) / 2) / 255;
  const float saturation = 200.0f / 255;
  const float lowerFactor = lift == SwatchLift::Literal ? 1.7843137383460999f : 1 + saturation;
  const float q = lightness <= 0.5f ? lightness * lowerFactor : lightness + saturation - saturation * lightness;
  const float p = 2 * lightness - q;
  return {HostComponent(HslLevel(p, q, h + 1.0f / 3)), HostComponent(HslLevel(p, q, h)),
          HostComponent(HslLevel(p, q, h - 1.0f / 3))};
}

RGBColor HslSwatchColorInDouble(int32_t value, int32_t low, int32_t high) {
  const double h = double(HueIndex(value)) / 255;
  const double lightness = double((low + high) / 2) / 255;
  const double saturation = 200.0 / 255;
  const double q = lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - saturation * lightness;
  const double p = 2 * lightness - q;
  return {HostComponent(HslLevel(p, q, h + 1.0 / 3)), HostComponent(HslLevel(p, q, h)),
          HostComponent(HslLevel(p, q, h - 1.0 / 3))};
}

// Climbs from 100 at hue 0 to 250 at 512, then falls back to 100 at 1024, a full turn.
int32_t HueCircleSwatchLightness(int32_t hue) {
  return hue <= 512 ? hue * 150 / 512 + 100 : 250 - ((hue * 150 - 76800) >> 9);
}

RGBColor HueCircleSwatch(int32_t hue) {
  const float a = float(hue * 3.141592653589793 * (1.0 / 512));
  const int32_t c = std::clamp(int32_t(std::cos(a) * 512.0f), -512, 511);
  const int32_t s = std::clamp(int32_t(std::sin(a) * 512.0f), -512, 511);
  const int32_t A = c * 100 / 512, B = s * 100 / 512;
  // Dividing by the larger magnitude stretches the pair until one reaches 100 or -100. Hue 0 gives
  // u = 0, v = 100 and the colour {12850, 7068, 32768}.
  const int32_t m = std::max(1, std::abs(B) < std::abs(A) ? std::abs(A) : std::abs(B));
  const int32_t u = B * 100 / m, v = A * 100 / m;
  const int32_t Y = HueCircleSwatchLightness(hue) * 3900;
  const auto host = [](int32_t q) -> uint16_t {
    if (q <= 0) return 0;
    if (q >= 255) return 32768;
    return uint16_t(double(float(q) * 128.50197f) + 0.5);
  };
  return {host((Y + 7020 * u) / 3900), host((Y - 1737 * v - 3588 * u) / 3900), host((Y + 8848 * v) / 3900)};
}

} // namespace tonal

void CalculateColor(int32_t v, RGBColor& color) { color = tonal::FixedLevelHueColor(v); }

uint64_t CalculateRGBColor(int32_t v) {
  const RGBColor c = tonal::FixedLevelHueColor(v);
  // Red takes the lowest 16 bits. Each component is widened before its shift, since shifting blue
  // by 32 in a 32-bit int would be undefined.
  return uint64_t(c.red) | (uint64_t(c.green) << 16) | (uint64_t(c.blue) << 32);
}

/*
 * Takes a hue value through HSL to RGB by evaluating one channel curve three times, a third of a
 * turn apart, then scales the results to host components.
 */
#include "Plugins/Contrast/Source/HueColor.h"

namespace {

// Single precision throughout: the swatch values depend on it.
float HueLevel(float p, float q, float t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}

// Truncation to 8 bits comes first; a level of 1 gives 255 and then 32768.
uint16_t HostComponent(float level) {
  const int32_t eightBit = int32_t(level * 255);
  return uint16_t(float(eightBit) * 128.50197f + 0.5f);
}

} // namespace

void CalculateColor(int32_t v, RGBColor& color, int32_t lo, int32_t hi) {
  int32_t h8 = int32_t(float(128 - v));
  // Wrapping by 255 closes the circle: v = 0 and v = 255 both give 128.
  if (h8 < 0) h8 += 255;
  const float h = float(h8) / 255;
  // The integer mean drops a half: 0..255 gives 127.
  const float lightness = float((lo + hi) / 2) / 255;
  const float saturation = 200.0f / 255;
  const float q = lightness <= 0.5f ? lightness * 1.7843137383460999f
                                    : lightness + saturation - saturation * lightness;
  const float p = 2 * lightness - q;
  color.red = HostComponent(HueLevel(p, q, h + 1.0f / 3));
  color.green = HostComponent(HueLevel(p, q, h));
  color.blue = HostComponent(HueLevel(p, q, h - 1.0f / 3));
}

RGBColor CalculateColor(int32_t v, int32_t lo, int32_t hi) {
  RGBColor color{};
  CalculateColor(v, color, lo, hi);
  return color;
}

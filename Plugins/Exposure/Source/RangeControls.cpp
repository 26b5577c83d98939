/*
 * Turns a hue-slider value into a swatch colour: the value becomes a position on a 255-step
 * circle, then each channel is read from one hue curve, a third of a turn apart.
 */
#include "Plugins/Exposure/Source/RangeControls.h"

namespace rangecontrols {

int32_t HueIndex(int32_t value) {
  const int32_t h = 128 - value;
  return h < 0 ? h + 255 : h;
}

namespace {

// One channel of the hue-lightness-saturation conversion, single precision throughout as the
// swatches have always been drawn.
float ChannelOfHue(float t, float p, float q) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (2.0f / 3.0f - t) * 6;
  return p;
}

// Truncates to 8 bits first, then scales to 0..32768: 226 gives 29041 and 27 gives 3470.
uint16_t HostComponent(float channel) {
  const int32_t c8 = int32_t(channel * 255);
  return uint16_t(int32_t(float(c8) * 128.50197f + 0.5f));
}

} // namespace

RGBColor CalculateColor(int32_t value, int32_t low, int32_t high) {
  const float H = float(HueIndex(value)) / 255;
  // Integer division: 0 and 255 give 127, so L is about 0.498 and q takes its first form.
  const float L = float(double((low + high) / 2) / 255);
  const float S = 200.0f / 255.0f;
  const float q = L <= 0.5f ? L * (1 + S) : L + S - L * S;
  const float p = 2 * L - q;
  const float third = 1.0f / 3.0f;
  return {HostComponent(ChannelOfHue(H + third, p, q)), HostComponent(ChannelOfHue(H, p, q)),
          HostComponent(ChannelOfHue(H - third, p, q))};
}

void CalculateColor(int32_t value, RGBColor& color, int32_t low, int32_t high) {
  color = CalculateColor(value, low, high);
}

} // namespace rangecontrols

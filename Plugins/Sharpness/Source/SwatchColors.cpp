/*
 * Turns a hue and a luminance into the 16-bit RGB of each end's swatch. GetColorForSwatches picks
 * a luminance per end, then SwatchColor puts the hue's chroma on it and HostChannel clamps and
 * scales every channel.
 */
#include "Plugins/Sharpness/Source/SwatchColors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sharpness {

namespace {

uint16_t HostChannel(int32_t v) {
  if (v <= 0) return 0;
  if (v >= 255) return 32768;
  return uint16_t(int32_t(float(v) * 128.50197f + 0.5f));
}

RGBColor SwatchColor(int32_t y, int32_t hue) {
  const float angle = float(double(hue) * M_PI / 512.0);
  const int32_t c = std::clamp(int32_t(std::cos(angle) * 512.0f), -512, 511);
  const int32_t s = std::clamp(int32_t(std::sin(angle) * 512.0f), -512, 511);
  const int32_t qc = c * 100 / 512, qs = s * 100 / 512;
  // qc and qs are never both 0: the larger of |cos| and |sin| is at least 0.707.
  const int32_t m = std::max(std::abs(qc), std::abs(qs));
  // Stretches the larger component to exactly 100 either way: hue 0 gives qc 99, since c stops at
  // 511, and cb 99 * 100 / 99 = 100.
  const int32_t cb = qc * 100 / m, cr = qs * 100 / m;
  return {HostChannel((3900 * y + 7020 * cr) / 3900), HostChannel((3900 * y - 1737 * cb - 3588 * cr) / 3900),
          HostChannel((3900 * y + 8848 * cb) / 3900)};
}

} // namespace

int32_t SwatchLuminance(bool useBrightness, int32_t brightnessFrom, int32_t brightnessTo, int32_t hue) {
  if (useBrightness) return (brightnessFrom + brightnessTo) / 2;
  if (hue <= 512) return 100 + 150 * hue / 512;
  // Falls from 250 just past hue 512 to 101 at 1023.
  return 250 - ((150 * hue - 76800) >> 9);
}

void GetColorForSwatches(bool useBrightness, int32_t brightnessFrom, int32_t brightnessTo, int32_t fromHue,
                         int32_t toHue, RGBColor& fromSwatch, RGBColor& toSwatch) {
  fromSwatch = SwatchColor(SwatchLuminance(useBrightness, brightnessFrom, brightnessTo, fromHue), fromHue);
  toSwatch = SwatchColor(SwatchLuminance(useBrightness, brightnessFrom, brightnessTo, toHue), toHue);
}

} // namespace sharpness

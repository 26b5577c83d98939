/*
 * Converts colours between host components and 8-bit integers, scaling in single precision and
 * rounding by adding a half before truncation.
 */
#include "PluginsCommon/Tonal/ColourForms.h"

#include <algorithm>

namespace tonal {

namespace {
constexpr float kHostScale = 128.50197f; // 32768 / 255 as the float 128.50196838378906
}

uint16_t HostComponentOf(int32_t eightBit) {
  // Clamped first: 300 becomes 255 and gives 32768, while 128 gives 16448.
  const float f = float(std::clamp(eightBit, 0, 255)) * kHostScale;
  return uint16_t(double(f) + 0.5);
}

int32_t EightBitOf(uint16_t component) { return int32_t(double(float(component) / kHostScale) + 0.5); }

void IntegersToColour(const ColourForm& form) {
  *form.colour = {HostComponentOf(*form.red), HostComponentOf(*form.green), HostComponentOf(*form.blue)};
}

void ColourToIntegers(const ColourForm& form) {
  *form.red = EightBitOf(form.colour->red);
  *form.green = EightBitOf(form.colour->green);
  *form.blue = EightBitOf(form.colour->blue);
}

int32_t PackColorClamped(const RGBColor& colour) {
  // 65535 converts to 510, which would carry into the next byte without the cap.
  const auto byte = [](uint16_t c) { return std::min(EightBitOf(c), 255); };
  return byte(colour.red) + 256 * byte(colour.green) + 65536 * byte(colour.blue);
}

} // namespace tonal

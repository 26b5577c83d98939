/*
 * Moves colour channels between the scales by multiplying or dividing in float, then adding one
 * half and truncating in double. Both directions share the same factor, so the scale ends match:
 * host 32768 becomes 65535 and comes back as 32768. Colour objects take another path, with a plain
 * scale factor and no half added.
 */
#include "PluginsCommon/Cocoa/ColorConversions.h"

#include <algorithm>

namespace {

constexpr float kPSToMac = 1.999969482421875f; // 65535 / 32768
constexpr float k8bitToPS = 128.50197f;        // 32768 / 255 as the float 128.50196838378906

// The result must fit 16 bits, so a host channel may be at most 32768: that gives 65535.5, cut to
// 65535, while 32769 would already need 65537.
uint16_t RoundedProduct(uint16_t channel, float factor) {
  const float product = float(channel) * factor;
  return uint16_t(double(product) + 0.5);
}

uint16_t RoundedQuotient(uint16_t channel, float divisor) {
  const float quotient = float(channel) / divisor;
  return uint16_t(double(quotient) + 0.5);
}

int32_t PSTo8bit(uint16_t channel) { return int32_t(RoundedQuotient(channel, k8bitToPS)); }

} // namespace

RGBColor ConvertPSToMac16bit(RGBColor color) {
  return {RoundedProduct(color.red, kPSToMac), RoundedProduct(color.green, kPSToMac),
          RoundedProduct(color.blue, kPSToMac)};
}

uint16_t ConvertMacToPS16bit(uint16_t channel) { return RoundedQuotient(channel, kPSToMac); }

// 128 gives about 16448.25, stored as 16448, which PSTo8bit brings back to 128.
RGBColor Convert8bitTo16bitPSRGB(int32_t r, int32_t g, int32_t b) {
  auto convert = [](int32_t c) { return uint16_t(double(float(c) * k8bitToPS) + 0.5); };
  return {convert(r), convert(g), convert(b)};
}

int32_t Rval(RGBColor color) { return PSTo8bit(color.red); }
int32_t Gval(RGBColor color) { return PSTo8bit(color.green); }
int32_t Bval(RGBColor color) { return PSTo8bit(color.blue); }

// Truncates, so 0.5 becomes 16384 and anything just below 1 becomes 32767; alpha is dropped.
RGBColor RGBColorPSFromNSColor(const Toolkit::Color& color) {
  // A component outside 0..1 (an extended-range colour) would not fit the channel.
  auto convert = [](double c) { return uint16_t(std::clamp(c, 0.0, 1.0) * 32768.0); };
  return {convert(color.red), convert(color.green), convert(color.blue)};
}

// The factor is a power of two, so no precision is lost and RGBColorPSFromNSColor returns the same
// channel for 0..32768.
Toolkit::Color NSColorFromRGBColorPS(RGBColor color) {
  constexpr float scale = 1.0f / 32768.0f;
  return {float(color.red) * scale, float(color.green) * scale, float(color.blue) * scale, 1.0};
}

Toolkit::Color NSColorFromRGBColor(RGBColor color) {
  return {float(color.red) / 255.0f, float(color.green) / 255.0f, float(color.blue) / 255.0f, 1.0};
}

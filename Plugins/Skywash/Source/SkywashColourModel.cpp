/*
 * Adjusts and complements colours in integer arithmetic. Both operations take RGB to a luma and
 * two colour differences, change just the differences, and return through RgbOf, which clamps. The
 * divisions truncate, so a round trip need not give back the same channels.
 */
#include "Plugins/Skywash/Source/SkywashColourModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "PluginsCommon/Geometry.h"

namespace skywash {

// The weights of U and of V each sum to 0, so greys give 0, 0; channels of 0..255 keep both within
// -100..100.
Yuv YuvOf(const Rgb8& c) {
  const int32_t R = c[0], G = c[1], B = c[2];
  return {(296400 * R + 585000 * G + 113100 * B) / 255, (-95 * R - 185 * G + 280 * B) / 714,
          (60 * R - 50 * G - 10 * B) / 153};
}

Rgb8 RgbOf(const Yuv& c) {
  const auto channel = [](int64_t v) -> int32_t {
    if (v >= 998400) return 255;
    if (v < -3899) return 0;
    return int32_t(v / 3900);
  };
  const int64_t Y = c.Y, U = c.U, V = c.V;
  return {channel(Y + 7020 * V), channel(Y - 1737 * U - 3588 * V), channel(Y + 8848 * U)};
}

Rgb8 AdjustedColour(bool useBase, const Rgb8& base, int32_t yellow, int32_t blueGreen) {
  const Yuv c = useBase ? YuvOf(base) : kWhiteYuv;
  return RgbOf({c.Y, c.U + yellow, c.V + blueGreen});
}

namespace {

template <class Real>
Yuv Opposite(const Yuv& c, Real twoPi) {
  const int32_t a = c2d(c.U, c.V);
  const int32_t m = std::max(std::abs(c.U), std::abs(c.V));
  // Half a turn is 512 of 1024 steps: a = 0 with m = 40 gives cs = -100 and sn = 0, hence U = -40,
  // V = 0.
  const Real theta = Real((a >= 0 ? a : a + 1024) - 512) * twoPi / Real(1024);
  const int32_t cs = int32_t(Real(100) * std::cos(theta)), sn = int32_t(Real(100) * std::sin(theta));
  const int32_t k = std::max(std::abs(cs), std::abs(sn));
  // A grey has no hue to turn: it stays as it is.
  if (k == 0 || m == 0) return {c.Y, 0, 0};
  return {c.Y, int32_t(Real(cs) * Real(m) / Real(k)), int32_t(Real(sn) * Real(m) / Real(k))};
}

} // namespace

Rgb8 Complement(const Rgb8& base, Precision precision) {
  const Yuv c = YuvOf(base);
  return RgbOf(precision == Precision::Single ? Opposite<float>(c, 6.2831855f) : Opposite<double>(c, 2 * M_PI));
}

} // namespace skywash

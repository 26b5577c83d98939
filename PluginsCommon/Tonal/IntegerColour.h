// The integer luminance and colour-difference model of the filters that quantise or grain in
// integers: Y = (76 R + 150 G + 29 B) >> 8 and two scaled differences, with divisions that
// truncate toward zero. Its weights add up to 255, so white comes back as 254 or 32640.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tonal {

struct IntegerYcc {
  int32_t y, c1, c2;
};

struct IntegerRgb {
  int32_t r, g, b;
};

inline IntegerYcc ToIntegerYcc(int32_t r, int32_t g, int32_t b) {
  return {(76 * r + 150 * g + 29 * b) >> 8, (280 * b - 95 * r - 185 * g) / 714, (60 * r - 50 * g - 10 * b) / 153};
}

// Back to RGB, each channel clamped to 0..maxValue. The products are formed in 64 bits: a lifted
// luminance or a turned chroma can leave the 16-bit range before the clamp.
inline IntegerRgb FromIntegerYcc(const IntegerYcc& c, int32_t maxValue) {
  const int64_t y = 3900 * int64_t(c.y);
  auto clamp = [maxValue](int64_t v) { return int32_t(std::clamp<int64_t>(v / 3900, 0, maxValue)); };
  return {clamp(y + 7020 * int64_t(c.c2)), clamp(y - 1737 * int64_t(c.c1) - 3588 * int64_t(c.c2)),
          clamp(y + 8848 * int64_t(c.c1))};
}

} // namespace tonal

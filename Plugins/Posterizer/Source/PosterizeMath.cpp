/*
 * Holds the integer arithmetic that posterizes a pixel. Steps turns the settings into step sizes
 * once; tones are then snapped to levels, while a chroma pair is reduced to an angle, snapped to a
 * sector and rebuilt, or turned. The black and white points and the output modes work on 64-bit
 * values that may leave 0..M, and MixAmount brings them back into range.
 */
#include "Plugins/Posterizer/Source/PosterizeMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace posterize {

namespace {

constexpr double kPi = 3.141592653589793;

// The angle of (c1, c2) in 1/1024 turn, without the wrap into 0..1023.
int32_t AngleOf(int32_t c1, int32_t c2) {
  // The axes are settled first, which also keeps c1 = 0 out of the division. The arctangent covers
  // only half a turn, so a negative c1 is moved by 512: (-1, -1) gives 128 - 512 = -384, which
  // HueOf wraps to 640.
  if (c2 == 0) return c1 < 0 ? 512 : 0;
  if (c1 == 0) return c2 > 0 ? 256 : -256;
  const int32_t a = int32_t(double(std::atan(float(c2) / float(c1))) / kPi * 512);
  if (c1 > 0) return a;
  if (c2 > 0) return a + 512;
  return std::max(a - 512, -511);
}

float HueAngle(int64_t hue) { return float(double(hue) * kPi * (1.0 / 512)); }

} // namespace

Steps::Steps(int32_t valueDivisions, int32_t hueDivisions, int32_t selectionShift, int32_t hueChange, int32_t maxValue)
    : M(maxValue), levels(valueDivisions), sectors(hueDivisions), half(maxValue / 2) {
  // For M = 255 and three levels, S = 85 and h = 42; three sectors give hs = 341 and hh = 170.
  S = levels >= 1 ? M / levels : 1;
  h = levels >= 1 ? S / 2 : 0;
  hs = sectors >= 1 ? 1024 / sectors : 1;
  hh = sectors >= 1 ? hs / 2 : 0;
  shift = int32_t(int64_t(hs) * selectionShift / 100);
  rot = int32_t(int64_t(hueChange) * 512 / 100);
}

int32_t QuantiseValue(const Steps& s, int32_t v) {
  if (s.levels < 1) return v;
  if (v <= s.S) return s.h;
  // With M below ValD the step is 0 and every level but the first is empty.
  if (s.S < 1) return v;
  // Subtracting 1 leaves a multiple of S in the lower level: with S = 85, 85 gives 42 and 86 gives
  // 127. With two levels S is 127, so 255 yields k = 2 and stays 255.
  const int64_t k = (int64_t(v) - 1) / s.S;
  return k < s.levels ? int32_t(k * s.S + s.h) : v;
}

int32_t HueOf(int32_t c1, int32_t c2) {
  const int32_t a = AngleOf(c1, c2);
  return a < 0 ? a + 1024 : a;
}

int32_t SnapHue(const Steps& s, int32_t u) {
  if (s.sectors < 1 || s.shift < 0) return u;
  // A hue on a shared border goes to the lower sector, since u is replaced before the next one is
  // tested. Truncated sizes can leave hues over: five unshifted sectors of 204 end at 1020, and
  // 1021 to 1023 stay unchanged.
  for (int32_t k = 0; k < s.sectors; ++k) {
    const int32_t start = s.shift + k * s.hs, end = start + s.hs, centre = start + s.hh;
    const bool inside = end <= 1024 ? start <= u && u <= end : (start <= u && u <= 1024) || (0 <= u && u <= end - 1024);
    if (inside) u = centre;
  }
  return u;
}

namespace {

// The centre direction of hue u in percent, (cx100, sy100).
Chroma DirectionOf(int32_t hue) {
  const float angle = HueAngle(hue);
  // Only the positive side is capped, so hue 0 gives 99 percent and hue 512 gives -100.
  const int32_t cx = std::min(int32_t(std::cos(angle) * 512.0f), 511);
  const int32_t sy = std::min(int32_t(std::sin(angle) * 512.0f), 511);
  return {cx * 100 / 512, sy * 100 / 512};
}

// Every hue a snap can give (a centre past a whole turn reaches 1024 + 1.5 sectors of one), worked
// out once: the trigonometry would otherwise run for every pixel.
constexpr int32_t kTabledHues = 2 * 1024 + 512;

const std::array<Chroma, kTabledHues>& Directions() {
  static const std::array<Chroma, kTabledHues> table = [] {
    std::array<Chroma, kTabledHues> t{};
    for (int32_t u = 0; u < kTabledHues; ++u) t[size_t(u)] = DirectionOf(u);
    return t;
  }();
  return table;
}

} // namespace

Chroma RebuildChroma(Chroma c, int32_t hue) {
  const int64_t m = std::max(std::abs(int64_t(c.c1)), std::abs(int64_t(c.c2)));
  const Chroma dir = hue >= 0 && hue < kTabledHues ? Directions()[size_t(hue)] : DirectionOf(hue);
  // At least one component is 70 or more in size at any angle, so d is not 0. Example: (40, -60)
  // at hue 128 has m = 60 and direction (70, 70), giving (60, 60).
  const int64_t d = std::max(std::abs(dir.c1), std::abs(dir.c2));
  return {int32_t(dir.c1 * m / d), int32_t(dir.c2 * m / d)};
}


Chroma TurnChroma(Chroma c, int32_t rot) {
  // Length, angle and result are all truncated, so even a turn of 0 can change a value: (3, 4)
  // comes back as (3, 3).
  const float r = float(int64_t(std::sqrt(double(c.c1) * c.c1 + double(c.c2) * c.c2)));
  const float angle = HueAngle(int64_t(AngleOf(c.c1, c.c2)) + rot);
  return {int32_t(std::cos(angle) * r), int32_t(std::sin(angle) * r)};
}

int64_t BlackAndWhitePoints(const Steps& s, int64_t p, bool black, bool white) {
  // Maps h to 0 and leaves the middle in place: with h = 42 and half = 127, 42 gives 0 and 127
  // stays 127. One level makes h equal half, where the divisor would be 0.
  if (black && p <= s.half) p = s.h == s.half ? p * (p - s.h) : (p - s.h) * p / (s.half - s.h);
  if (white) p = p * s.M / (s.M - s.h);
  return p;
}

int64_t OutputMode(int32_t mode, int64_t p, int64_t o, int32_t maxValue) {
  const int64_t M = maxValue, mid = (M + 1) / 2;
  // Modes 3 and 5 share these two formulas; 3 chooses by the source, 5 by the posterised value.
  auto product = [M](int64_t a, int64_t b) { return 2 * a * b / M; };
  auto screen = [M](int64_t a, int64_t b) { return M - 2 * (M - a) * (M - b) / M; };
  switch (mode) {
  case 0: return p;
  case 1: return p * o / M;
  case 2: return M - (M - p) * (M - o) / M;
  case 3: return o < mid ? product(o, p) : screen(o, p);
  case 4: {
    const int64_t Q = M / 4, D = 3 * M / 4 - Q;
    return o < mid ? 2 * p * (Q + D * o / M) / M : M - 2 * (M - p) * ((M - Q) - D * o / M) / M;
  }
  case 5: return p < mid ? product(o, p) : screen(o, p);
  case 6: return std::min(o, p);
  case 7: return std::max(o, p);
  case 8: return o + p;
  case 9: {
    // A white point can lift p to M + 1: the quotient then divides by 1.
    const int64_t divisor = M + 1 - p;
    return o * o / (divisor == 0 ? 1 : divisor);
  }
  case 10: return o - (M - o) / (p + 1);
  case 11: return p * p / std::max<int64_t>(M + 1 - o, 1); // a sample past M divides by 1
  case 12: {
    const int64_t rootM = int64_t(std::sqrt(double(M)));
    return int64_t(std::sqrt(double(std::max<int64_t>(p, 0)))) * M / rootM;
  }
  default: return o;
  }
}

int32_t MixAmount(int64_t r, int64_t o, int32_t amount, int32_t M) {
  // The clamp follows the mix, so an overshoot still counts: 300 over 0 at 50 percent gives 150.
  // Each share is truncated by itself, so 1 over 1 at 50 percent gives 0.
  return int32_t(std::clamp<int64_t>(r * amount / 100 + o * (100 - amount) / 100, 0, M));
}

} // namespace posterize

// The soft-focus blur: the third-order recursive Gaussian with q equal to the radius, run along
// each row and then down each column of a plane, in place, the column run ending in the mix of
// the blur with the source. Its steps sum B v first and store by adding 0.5 and truncating; the
// coefficient rule is the shared one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Plugins/Sharpness/Source/RecursiveGaussian.h"

namespace softness {

using recursive_gaussian::Coefficients;

// The radius a tile is blurred with: the spread (reduced by the preview's zoom-out), no more than
// half the tile's width or height.
int32_t BlurRadius(int32_t spread, int32_t previewScale, int32_t width, int32_t height);

Coefficients CoefficientsFor(int32_t radius);

struct State {
  double w1, w2, w3;
};

inline double Step(const Coefficients& c, double v, State& s) {
  const double w = c.B * v + c.b1 * s.w1 + c.b2 * s.w2 + c.b3 * s.w3;
  s = {w, s.w1, s.w2};
  return w;
}

inline int32_t Rounded(double w, int32_t maxValue) {
  const double r = w + 0.5;
  if (!(r > 0)) return 0;
  return r >= maxValue ? maxValue : int32_t(r);
}

// The blur weighs E/140, the source (140 - E)/140; E is held to 0..140 so the mix stays between the two.
inline int32_t Mix(int32_t blurred, int32_t source, int32_t effect) {
  const int32_t e = std::clamp(effect, 0, 140);
  return (blurred * e + source * (140 - e)) / 140;
}

// One plane of a tile as the blur sees it: sample (x, y) at base + y rowBytes + x pixelBytes,
// columns and rows counted from the tile's first.
template <class T>
struct Plane {
  uint8_t* base;
  ptrdiff_t rowBytes;
  ptrdiff_t pixelBytes;
  T& At(int32_t x, int32_t y) const { return *reinterpret_cast<T*>(base + y * rowBytes + x * pixelBytes); }
};

// What one plane's blur is given: the tile is `width` x `height`; n columns are read from column xs
// and written from column ds; the warm-up always starts from the tile's first column and row.
struct Span {
  int32_t width, height;
  int32_t xs, ds, n;
};

// The row run of every row, then the column run of every column with the mix; `cancelled` is asked
// after each row's forward run (true leaves the row loop) and after each whole run (true ends the
// blur). The columns run side by side, each with its own state, in the same order of steps as one
// column at a time.
template <class T, class Cancelled>
bool BlurPlane(const Plane<T>& dst, const Plane<const T>& src, const Span& span, int32_t radius, int32_t effect,
               int32_t maxValue, std::vector<State>& states, Cancelled&& cancelled) {
  const Coefficients c = CoefficientsFor(radius);
  const int32_t W = span.width, H = span.height, n = span.n;
  if (n <= 0 || H <= 0) return false;
  // The warm-up's first sample is 2r away; with r clamped by an even size that is one past the
  // tile, where the last sample stands in.
  auto warmUp = [&](auto&& sample, int32_t size) {
    const int32_t first = std::min(2 * radius, size - 1);
    State s;
    const double v = sample(first);
    s = {v, v, v};
    for (int32_t k = 2 * radius; k >= 1; --k) Step(c, sample(std::min(k, size - 1)), s);
    return s;
  };
  for (int32_t y = 0; y < H; ++y) {
    State s = warmUp([&](int32_t x) { return double(dst.At(x, y)); }, W);
    for (int32_t i = 0; i < n; ++i) dst.At(span.ds + i, y) = T(Rounded(Step(c, dst.At(span.xs + i, y), s), maxValue));
    if (cancelled()) break;
    for (int32_t i = n - 1; i >= 0; --i) dst.At(span.ds + i, y) = T(Rounded(Step(c, dst.At(span.ds + i, y), s), maxValue));
  }
  if (cancelled()) return true;
  states.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i)
    states[size_t(i)] = warmUp([&](int32_t y) { return double(dst.At(span.ds + i, y)); }, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t i = 0; i < n; ++i)
      dst.At(span.ds + i, y) = T(Rounded(Step(c, dst.At(span.ds + i, y), states[size_t(i)]), maxValue));
  if (cancelled()) return true;
  for (int32_t y = H - 1; y >= 0; --y)
    for (int32_t i = 0; i < n; ++i) {
      const int32_t b = Rounded(Step(c, dst.At(span.ds + i, y), states[size_t(i)]), maxValue);
      dst.At(span.ds + i, y) = T(Mix(b, src.At(span.xs + i, y), effect));
    }
  return cancelled();
}

// The tone weight (percent) of a value: D at black through M at the middle to L at white.
double ToneWeight(double lights, double midtones, double darks, int32_t v, int32_t maxValue);

// A destination sample weighed against its source by w percent, held to the sample range.
int32_t ToneBlend(int32_t d, int32_t s, double w, int32_t maxValue);

} // namespace softness

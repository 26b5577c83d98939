// The soft-focus blur: the third-order recursive Gaussian with q equal to the radius, run along
// each row and then down each column of a tile's planes, in place, the column run ending in the
// mix of the blur with the source. Its steps sum B v first and store by adding 0.5 and truncating; the
// coefficient rule is the shared one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PluginsCommon/RecursiveGaussian.h"

namespace softness {

using recursive_gaussian::Coefficients;

// The radius a tile is blurred with: the spread (reduced by the preview's zoom-out), no more than
// half the tile's width or height.
int32_t BlurRadius(int32_t spread, int32_t previewScale, int32_t width, int32_t height);

Coefficients CoefficientsFor(int32_t radius);

struct State {
  double w1, w2, w3;
};

// One step: w = B v + b1 w1 + b2 w2 + b3 w3, summed left to right; the state moves on by w.
inline double Step(const Coefficients& c, double v, double& w1, double& w2, double& w3) {
  const double w = c.B * v + c.b1 * w1 + c.b2 * w2 + c.b3 * w3;
  w3 = w2, w2 = w1, w1 = w;
  return w;
}

inline double Step(const Coefficients& c, double v, State& s) { return Step(c, v, s.w1, s.w2, s.w3); }

// Adds 0.5 and truncates, held to 0..maxValue (NaN gives 0). Selects rather than branches, so that
// a row of steps vectorises.
inline int32_t Rounded(double w, int32_t maxValue) {
  double r = w + 0.5;
  r = r > 0 ? r : 0.0;
  r = r < maxValue ? r : double(maxValue);
  return int32_t(r);
}

// The blur weighs E/140, the source (140 - E)/140; E is held to 0..140 so the mix stays between the two.
inline int32_t Mix(int32_t blurred, int32_t source, int32_t effect) {
  const int32_t e = std::clamp(effect, 0, 140);
  return (blurred * e + source * (140 - e)) / 140;
}

// Some planes of a tile's pixels: plane p of pixel (x, y) at Row(y)[x pixel + p], pixel counting
// samples; x and y count from the tile's first column and row.
template <class T>
struct Samples {
  uint8_t* base;
  ptrdiff_t rowBytes;
  ptrdiff_t pixel;
  T* Row(int32_t y) const { return reinterpret_cast<T*>(base + y * rowBytes); }
};

// What the blur is given: the tile is `width` x `height`; n columns are read from column xs and
// written from column ds; the warm-up always starts from the tile's first column and row.
struct Span {
  int32_t width, height;
  int32_t xs, ds, n;
};

namespace detail {

// The row runs of L rows (of one plane each) side by side, each in its own order of steps: the
// independent chains keep the processor busy. `cancelled` is asked once per row after the
// forward runs; true skips the backward runs.
template <int L, class T, class Cancelled>
bool RowRuns(const Coefficients& c, T* const* rows, ptrdiff_t pixel, const Span& span, int32_t radius,
             int32_t maxValue, Cancelled& cancelled) {
  T* lane[L];
  for (int l = 0; l < L; ++l) lane[l] = rows[l];
  // The warm-up's first sample is 2r away; with r clamped by an even size that is one past the
  // tile, where the last sample stands in.
  const int32_t last = span.width - 1;
  State s[L];
  for (int l = 0; l < L; ++l) {
    const double v = lane[l][std::min(2 * radius, last) * pixel];
    s[l] = {v, v, v};
  }
  for (int32_t k = 2 * radius; k >= 1; --k)
    for (int l = 0; l < L; ++l) Step(c, lane[l][std::min(k, last) * pixel], s[l]);
  const ptrdiff_t xs = span.xs * pixel, ds = span.ds * pixel;
  for (int32_t i = 0; i < span.n; ++i)
    for (int l = 0; l < L; ++l) lane[l][ds + i * pixel] = T(Rounded(Step(c, lane[l][xs + i * pixel], s[l]), maxValue));
  for (int l = 0; l < L; ++l)
    if (cancelled()) return true;
  for (int32_t i = span.n - 1; i >= 0; --i)
    for (int l = 0; l < L; ++l) lane[l][ds + i * pixel] = T(Rounded(Step(c, lane[l][ds + i * pixel], s[l]), maxValue));
  return false;
}

// Calls f(at, k) for the first `planes` planes of n pixels: `at` the sample's offset from the
// first, k its place among the n x planes samples; one flat run where a pixel holds just those.
template <class F>
inline void EachSample(ptrdiff_t pixel, int32_t planes, int32_t n, F&& f) {
  if (pixel == planes) {
    const ptrdiff_t m = ptrdiff_t(n) * planes;
    for (ptrdiff_t k = 0; k < m; ++k) f(k, k);
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    for (int32_t p = 0; p < planes; ++p) f(i * pixel + p, ptrdiff_t(i) * planes + p);
}

} // namespace detail

// The row runs of rows [firstRow, lastRow) for `planes` planes of each pixel at once. Each row's
// run is its own: rows may run in any grouping and on any thread. `cancelled` is asked after each
// row's forward run (true leaves the row loop and answers true).
template <class T, class Cancelled>
bool BlurRows(const Samples<T>& dst, int32_t planes, const Span& span, int32_t radius, int32_t maxValue,
              int32_t firstRow, int32_t lastRow, Cancelled&& cancelled) {
  const Coefficients c = CoefficientsFor(radius);
  if (span.n <= 0 || planes <= 0) return false;
  constexpr int kLanes = 4;
  T* rows[kLanes];
  int count = 0;
  bool stopped = false;
  for (int32_t y = std::max(firstRow, 0); y < std::min(lastRow, span.height) && !stopped; ++y)
    for (int32_t p = 0; p < planes && !stopped; ++p) {
      rows[count++] = dst.Row(y) + p;
      if (count == kLanes) stopped = detail::RowRuns<kLanes>(c, rows, dst.pixel, span, radius, maxValue, cancelled), count = 0;
    }
  for (int l = 0; l < count && !stopped; ++l)
    stopped = detail::RowRuns<1>(c, rows + l, dst.pixel, span, radius, maxValue, cancelled);
  return stopped;
}

// The column runs, with the mix, of the span's n columns over every row of the tile, for `planes`
// planes at once; a span of some of the columns gives them exactly what the whole span would.
// `cancelled` is asked after the forward runs (true ends the blur). The column states lie in
// `scratch`, one array per state term, so that a row of column steps is one loop over independent
// columns.
template <class T, class Cancelled>
bool BlurColumns(const Samples<T>& dst, const Samples<const T>& src, int32_t planes, const Span& span, int32_t radius,
                 int32_t effect, int32_t maxValue, std::vector<double>& scratch, Cancelled&& cancelled) {
  const Coefficients c = CoefficientsFor(radius);
  const int32_t H = span.height, n = span.n;
  if (n <= 0 || H <= 0 || planes <= 0) return false;
  const ptrdiff_t m = ptrdiff_t(n) * planes;
  scratch.resize(size_t(3 * m));
  double* const w1 = scratch.data();
  double* const w2 = w1 + m;
  double* const w3 = w2 + m;
  auto columns = [&](int32_t y) { return dst.Row(y) + span.ds * dst.pixel; };
  const int32_t last = H - 1;
  const T* const warm = columns(std::min(2 * radius, last));
  detail::EachSample(dst.pixel, planes, n, [&](ptrdiff_t at, ptrdiff_t k) { w1[k] = w2[k] = w3[k] = double(warm[at]); });
  for (int32_t k = 2 * radius; k >= 1; --k) {
    const T* const r = columns(std::min(k, last));
    detail::EachSample(dst.pixel, planes, n, [&](ptrdiff_t at, ptrdiff_t j) { Step(c, r[at], w1[j], w2[j], w3[j]); });
  }
  for (int32_t y = 0; y < H; ++y) {
    T* const r = columns(y);
    detail::EachSample(dst.pixel, planes, n, [&](ptrdiff_t at, ptrdiff_t k) {
      r[at] = T(Rounded(Step(c, r[at], w1[k], w2[k], w3[k]), maxValue));
    });
  }
  if (cancelled()) return true;
  const int32_t e = std::clamp(effect, 0, 140);
  for (int32_t y = H - 1; y >= 0; --y) {
    T* const r = columns(y);
    const T* const from = src.Row(y) + span.xs * src.pixel;
    detail::EachSample(dst.pixel, planes, n, [&](ptrdiff_t at, ptrdiff_t k) {
      r[at] = T(Mix(Rounded(Step(c, r[at], w1[k], w2[k], w3[k]), maxValue), from[at], e));
    });
  }
  return cancelled();
}

// The columns from the i-th to the (j-1)-th of the span's n.
inline Span ColumnsOf(const Span& span, int32_t i, int32_t j) {
  return Span{span.width, span.height, span.xs + i, span.ds + i, std::max(j - i, 0)};
}

// The row run of every row, then the column run of every column with the mix, for `planes`
// planes of each pixel at once (`dst` and `src` alike in their pixel stride). A plane comes out as
// a blur of it alone leaves it, whichever planes run with it: each sample's steps and their order
// stay the same. `cancelled` is asked after each row's forward run (true leaves the row loop) and
// after each whole run (true ends the blur).
template <class T, class Cancelled>
bool BlurPlanes(const Samples<T>& dst, const Samples<const T>& src, int32_t planes, const Span& span, int32_t radius,
                int32_t effect, int32_t maxValue, std::vector<double>& scratch, Cancelled&& cancelled) {
  if (span.n <= 0 || span.height <= 0 || planes <= 0) return false;
  BlurRows(dst, planes, span, radius, maxValue, 0, span.height, cancelled);
  if (cancelled()) return true;
  return BlurColumns(dst, src, planes, span, radius, effect, maxValue, scratch, cancelled);
}

// The tone weight (percent) of a value: D at black through M at the middle to L at white.
double ToneWeight(double lights, double midtones, double darks, int32_t v, int32_t maxValue);

// A destination sample weighed against its source by w percent, held to the sample range.
int32_t ToneBlend(int32_t d, int32_t s, double w, int32_t maxValue);

} // namespace softness

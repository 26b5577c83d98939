// The one-dimensional step every Glasswarp stage is made of: the samples of one line (a column or
// a row) move along it toward or away from the correction centre. A line's samples come as int32
// arrays of `planes` samples per index; the result goes into an array of the same shape that
// starts as a copy of the line, so an index no placement reaches keeps its own sample.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace glasswarp {

// The samples of one line and its two neighbours (the previous and next column of a vertical
// stage, row of a horizontal one), indices first .. first + count - 1 of the line. Reads outside
// take the nearest index inside.
struct LineSamples {
  const int32_t* previous;
  const int32_t* current;
  const int32_t* next;
  int32_t first;
  int32_t count;
  int32_t planes;

  int64_t Clamp(int64_t i) const {
    const int64_t k = i - first;
    return k < 0 ? 0 : (k >= count ? count - 1 : k);
  }
  const int32_t* At(const int32_t* line, int64_t i) const { return line + Clamp(i) * planes; }
  bool Inside(int64_t i) const { return i >= first && i < int64_t(first) + count; }
};

// The sample value of an image and its blank-band colour.
struct SampleRange {
  int32_t maxValue; // 255 or 32768
  const int32_t* fill; // one value per plane
};

// A line's result: `out` holds `count` indices of `planes` samples, index `first` at its start.
struct LineResult {
  int32_t* out;
  int32_t* At(int64_t i, const LineSamples& s) const { return out + (i - s.first) * s.planes; }
};

// A real position as an index, held far outside any line but within 64 bits.
inline int64_t IndexOf(double v) {
  constexpr double kFar = 4.0e18;
  return int64_t(v < -kFar ? -kFar : (v > kFar ? kFar : (v == v ? v : 0)));
}

// Index p placed at position q: floor(q) receives S[p](1 - f) + S[p - 1] f, f = fmod(q, 1),
// truncated and held to the sample range. Skipped outside the line.
inline void Place(const LineSamples& s, const LineResult& r, int32_t maxValue, int64_t p, double q) {
  const double t = std::floor(q);
  if (!(t >= s.first && t < double(s.first) + s.count)) return;
  // fmod(q, 1) exactly: a placed index is never negative, and for q >= 0 the difference is exact.
  const double f = q - t;
  const int32_t* a = s.At(s.current, p);
  const int32_t* b = s.At(s.current, p - 1);
  int32_t* o = r.At(int64_t(t), s);
  for (int32_t k = 0; k < s.planes; ++k) {
    const double v = a[k] * (1 - f) + b[k] * f;
    const int64_t n = int64_t(v);
    o[k] = int32_t(n < 0 ? 0 : (n > maxValue ? maxValue : n));
  }
}

// Fills indices from .. to - 1 (held to the line) with the range's fill colour.
void FillBand(const LineSamples& s, const LineResult& r, const SampleRange& range, int64_t from, int64_t to);

// The contracting map: the near half (p below c) moves to p + near(p), the far half (from trunc(c)
// on) to p - far(p), the far half last; then the near band [0, nearBand) and the far band
// [length - farBand, length) take the fill colour. `length` is the line's full length L.
template <class Near, class Far>
void ContractLine(const LineSamples& s, const LineResult& r, const SampleRange& range, double c, int64_t length,
                  Near nearShift, Far farShift, int64_t nearBand, int64_t farBand) {
  for (int64_t p = 0; p < length && double(p) < c; ++p) Place(s, r, range.maxValue, p, double(p) + nearShift(p));
  for (int64_t p = std::max<int64_t>(int64_t(c), 0); p < length; ++p)
    Place(s, r, range.maxValue, p, double(p) - farShift(p));
  FillBand(s, r, range, 0, nearBand);
  FillBand(s, r, range, length - farBand, length);
}

// How an expanding stage fills the indices between two placements.
enum class GapFill { Median, TwoSample };

// The expanding map of one line: amounts a <= 0 (near) and b <= 0 (far) push samples away from
// the centre c; gaps between placements are filled by `fill` from source indices j and j + 1.
void ExpandLine(const LineSamples& s, const LineResult& r, int32_t maxValue, double c, int64_t length, double a,
                double b, GapFill fill);

// The value a gap index takes: the median of the five-sample cross around j (median fill), or
// for index x = 1 .. g of a gap of g indices the grade between S[j] and S[j + 1] (two-sample fill:
// the integer mean for one index, evenly spaced steps for longer gaps).
void GapValue(const LineSamples& s, GapFill fill, int64_t j, int64_t x, int64_t g, int32_t maxValue, int32_t* out);

} // namespace glasswarp

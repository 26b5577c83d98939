/*
 * Paints blank bands and stretches a line of samples away from a centre. ExpandLine walks source
 * indices outward from the centre, near half first, and places each at its mapped position; where
 * successive placements skip result indices, FillGap writes those with values from GapValue.
 * Samples are read from the source lines, not from the result, so the two must not share memory.
 */
#include "Plugins/Glasswarp/Source/LineResampler.h"

#include <algorithm>

namespace glasswarp {

void FillBand(const LineSamples& s, const LineResult& r, const SampleRange& range, int64_t from, int64_t to) {
  // A band may lie partly or wholly outside the line; an empty or reversed range writes nothing.
  from = std::max<int64_t>(from, s.first);
  to = std::min<int64_t>(to, int64_t(s.first) + s.count);
  for (int64_t i = from; i < to; ++i) std::copy(range.fill, range.fill + s.planes, r.At(i, s));
}

void GapValue(const LineSamples& s, GapFill fill, int64_t j, int64_t x, int64_t g, int32_t maxValue, int32_t* out) {
  const int32_t* lower = s.At(s.current, j);
  const int32_t* upper = s.At(s.current, j + 1);
  if (fill == GapFill::TwoSample) {
    // A gap of 3 between 10 and 50 gets (30 + 50) / 4 = 20, then 30, then 40.
    for (int32_t k = 0; k < s.planes; ++k)
      out[k] = int32_t(std::min<int64_t>((int64_t(lower[k]) * (g + 1 - x) + int64_t(upper[k]) * x) / (g + 1),
                                         maxValue));
    return;
  }
  const int32_t* below = s.At(s.current, j - 1);
  const int32_t* before = s.At(s.previous, j);
  const int32_t* after = s.At(s.next, j);
  for (int32_t k = 0; k < s.planes; ++k) {
    int32_t v[5] = {below[k], upper[k], before[k], after[k], lower[k]};
    std::nth_element(v, v + 2, v + 5);
    out[k] = v[2];
  }
}

namespace {

// Fills indices from .. to (inclusive) between source indices j and j + 1.
void FillGap(const LineSamples& s, const LineResult& r, GapFill fill, int32_t maxValue, int64_t j, int64_t from,
             int64_t to) {
  const int64_t g = to - from + 1;
  // Only the indices inside the line are visited: a long gap costs no more than the line.
  const int64_t lo = std::max<int64_t>(from, s.first), hi = std::min<int64_t>(to, int64_t(s.first) + s.count - 1);
  // Limits a line to 16 planes.
  int32_t value[16];
  // The median is the same at every position in the gap, so it is computed once.
  if (fill == GapFill::Median) GapValue(s, fill, j, 1, g, maxValue, value);
  for (int64_t i = lo; i <= hi; ++i) {
    // Counted from the unclipped start, so a gap cut by the line's edge keeps its grade.
    if (fill == GapFill::TwoSample) GapValue(s, fill, j, i - from + 1, g, maxValue, value);
    std::copy(value, value + s.planes, r.At(i, s));
  }
}

} // namespace

void ExpandLine(const LineSamples& s, const LineResult& r, int32_t maxValue, double c, int64_t length, double a,
                double b, GapFill fill) {
  const int64_t centre = int64_t(c);
  if (centre >= 0 && c > 0) {
    int64_t previous = centre;
    for (int64_t p = std::min(centre, length - 1); p >= 0; --p) {
      const double q = double(p) + (c - double(p)) * a / c;
      const int64_t t = IndexOf(std::floor(q));
      // With c = 4 and a = -2, p = 4 lands on 4 and p = 3 on 2.5, so index 3 is filled from S[3]
      // and S[4].
      if (previous > t + 1) FillGap(s, r, fill, maxValue, p, t + 1, previous - 1);
      Place(s, r, maxValue, p, q);
      previous = t;
    }
  }
  const double far = double(length) - c;
  if (far > 0) {
    int64_t previous = centre;
    // Starts at the centre index again: where both halves write one index, the far half's value
    // stands.
    for (int64_t p = std::max<int64_t>(centre, 0); p < length; ++p) {
      const double q = double(p) - (double(p) - c) * b / far;
      const int64_t t = IndexOf(std::floor(q));
      // Walking upward, the source pair around the gap is p - 1 and p.
      if (t > previous + 1) FillGap(s, r, fill, maxValue, p - 1, previous + 1, t - 1);
      Place(s, r, maxValue, p, q);
      previous = t;
    }
  }
}

} // namespace glasswarp

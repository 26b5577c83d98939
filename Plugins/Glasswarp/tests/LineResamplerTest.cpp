// The one-dimensional step of every stage: placement with its blend, the blank bands of a
// contracting map and the gap fills of an expanding one.
#include <gtest/gtest.h>

#include <vector>

#include "Plugins/Glasswarp/Source/LineResampler.h"

namespace {

using glasswarp::GapFill;
using glasswarp::LineResult;
using glasswarp::LineSamples;
using glasswarp::SampleRange;

// One plane; the neighbouring lines given or the line itself.
struct OneLine {
  std::vector<int32_t> cur, prev, next, out;
  explicit OneLine(std::vector<int32_t> v) : cur(v), prev(v), next(v), out(v) {}
  LineSamples Samples() const {
    return {prev.data(), cur.data(), next.data(), 0, int32_t(cur.size()), 1};
  }
  LineResult Result() { return {out.data()}; }
};

std::vector<int32_t> Ramp(int n) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = 10 + 2 * i;
  return v;
}

constexpr int32_t kFill[] = {255, 255, 255, 255};

TEST(LineResampler, ZeroAmountsMapEveryIndexOntoItself) {
  OneLine contracted(Ramp(40)), expanded(Ramp(40));
  const SampleRange range{255, kFill};
  glasswarp::ContractLine(
      contracted.Samples(), contracted.Result(), range, 17.5, 40, [](int64_t) { return 0.0; },
      [](int64_t) { return 0.0; }, 0, 0);
  EXPECT_EQ(contracted.out, contracted.cur);
  for (const GapFill fill : {GapFill::Median, GapFill::TwoSample}) {
    glasswarp::ExpandLine(expanded.Samples(), expanded.Result(), 255, 17.5, 40, 0.0, 0.0, fill);
    EXPECT_EQ(expanded.out, expanded.cur);
  }
}

// The near band is trunc(A) indices, the far band ceil(B); the bands meet the placed indices.
TEST(LineResampler, ContractingBandsTruncateNearAndRoundUpFar) {
  OneLine line(Ramp(40));
  std::fill(line.out.begin(), line.out.end(), -1);
  const double c = 20, a = 2.7, b = 2.2;
  glasswarp::ContractLine(
      line.Samples(), line.Result(), SampleRange{255, kFill}, c, 40,
      [&](int64_t p) { return (c - double(p)) * a / c; }, [&](int64_t p) { return (double(p) - c) * b / (40 - c); },
      int64_t(a), int64_t(std::ceil(b)));
  EXPECT_EQ(line.out[0], 255);
  EXPECT_EQ(line.out[1], 255);
  EXPECT_NE(line.out[2], 255);
  EXPECT_NE(line.out[36], 255);
  for (int i = 37; i < 40; ++i) EXPECT_EQ(line.out[size_t(i)], 255) << i;
  for (int i = 0; i < 40; ++i) EXPECT_NE(line.out[size_t(i)], -1) << "hole at " << i;
  EXPECT_EQ(line.out[20], line.cur[20]) << "the centre stays";
}

// The blend's second sample is always the next lower index.
TEST(LineResampler, FractionalPositionBlendsWithTheLowerNeighbour) {
  const std::vector<int32_t> v = {0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 200, 0};
  OneLine line(v);
  glasswarp::Place(line.Samples(), line.Result(), 255, 10, 10.25);
  EXPECT_EQ(line.out[10], int32_t(0.75 * 200 + 0.25 * 100));
  glasswarp::Place(line.Samples(), line.Result(), 255, 0, 0.5);
  EXPECT_EQ(line.out[0], 0) << "index 0 blends with itself";
  line.cur[5] = 40000;
  line.cur[4] = 40000;
  glasswarp::Place(line.Samples(), line.Result(), 32768, 5, 5.0);
  EXPECT_EQ(line.out[5], 32768) << "held to the 16-bit maximum";
  glasswarp::Place(line.Samples(), line.Result(), 255, 5, 12.0); // past the line: skipped
  glasswarp::Place(line.Samples(), line.Result(), 255, 5, -0.5);
  EXPECT_EQ(line.out[11], 0);
}

TEST(LineResampler, GapValues) {
  OneLine line({0, 30, 60, 90, 200, 0});
  line.prev = {0, 0, 0, 70, 0, 0};
  line.next = {0, 0, 0, 80, 0, 0};
  const LineSamples s = line.Samples();
  struct Case {
    GapFill fill;
    int64_t j, x, g;
    int32_t expected;
  };
  const Case cases[] = {
      // the cross around j = 3: 60, 200 along the line, 70 and 80 beside it, 90 itself
      {GapFill::Median, 3, 1, 1, 80},
      {GapFill::TwoSample, 3, 1, 1, (90 + 200) / 2},
      {GapFill::TwoSample, 1, 1, 1, 45},
      {GapFill::TwoSample, 3, 1, 3, (90 * 3 + 200 * 1) / 4},
      {GapFill::TwoSample, 3, 3, 3, (90 * 1 + 200 * 3) / 4},
      {GapFill::TwoSample, 4, 1, 1, 100}, // descending pair: still the truncated mean
  };
  for (const Case& c : cases) {
    int32_t v = -1;
    glasswarp::GapValue(s, c.fill, c.j, c.x, c.g, 255, &v);
    EXPECT_EQ(v, c.expected) << "j " << c.j << " x " << c.x << " g " << c.g;
  }
}

// A placement that jumps two indices leaves one index for the fill, from the two source indices
// placed on either side of it.
TEST(LineResampler, ExpandingFillsTheIndexAJumpSkips) {
  std::vector<int32_t> v(60, 0);
  v[39] = 5, v[40] = 100, v[41] = 50, v[42] = 7;
  // Far half from c = 10: q = p - (p - c) b / 50 with b = -1.25 moves 40 to 40.75 and 41 to 41.775;
  // the far half is searched for the first jump of two.
  for (const GapFill fill : {GapFill::Median, GapFill::TwoSample}) {
    OneLine line(v);
    line.prev.assign(60, 60);
    line.next.assign(60, 70);
    const double c = 10, b = -12.5; // the far half moves p by (p - 10) / 4
    glasswarp::ExpandLine(line.Samples(), line.Result(), 255, c, 60, 0.0, b, fill);
    // p = 40 lands at 47.5 (t 47), p = 41 at 48.75 (t 48), p = 42 at 50 (t 50): 49 is a gap of one
    // between source indices 41 and 42.
    const int32_t expected = fill == GapFill::TwoSample ? (50 + 7) / 2 : 60; // cross 100, 7, 60, 70, 50
    EXPECT_EQ(line.out[49], expected);
    EXPECT_EQ(line.out[50], 7);
  }
}

} // namespace

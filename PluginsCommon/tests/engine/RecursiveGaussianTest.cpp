/*
 * Checks a recursive blur filter from its parameters up to whole lines. A radius becomes a
 * sharpness q, q becomes four coefficients, and a line is then run forward and backward in place
 * with them. Stored results are compared with a slow double-precision reference on a far longer
 * line, and lines run side by side are compared with the same lines run alone. The random
 * generators have fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "PluginsCommon/RecursiveGaussian.h"

namespace rg = recursive_gaussian;

namespace {

// RadiusOf divides and truncates, so 30 at scale 4 gives 7 and 3 at scale 4 gives 0; a scale of 0
// leaves the radius as it is.
TEST(RecursiveGaussian, RadiusAndQ) {
  EXPECT_EQ(rg::RadiusOf(30, 1), 30);
  EXPECT_EQ(rg::RadiusOf(30, 4), 7);
  EXPECT_EQ(rg::RadiusOf(3, 4), 0);
  EXPECT_EQ(rg::RadiusOf(30, 0), 30);
  // The expected values fit r * r / 100 up to 5, r / 20 up to 20 and r / 10 - 1 above that. The
  // pieces meet at 5 (0.25) and 20 (1.0), and a negative radius gives 0.
  const std::pair<int, double> cases[] = {{0, 0},     {1, 0.01},  {3, 0.09}, {5, 0.25}, {6, 0.3},
                                          {19, 0.95}, {20, 1.0},  {30, 2.0}, {100, 9.0}, {-4, 0}};
  for (auto [r, q] : cases) EXPECT_NEAR(rg::QOfRadius(r), q, 1e-15) << r;
}

TEST(RecursiveGaussian, CoefficientsOfTheTellingRadii) {
  struct Case {
    double q, B, b1, b2, b3;
  };
  // In each row B is 1 - (b1 + b2 + b3), for q = 1: 1 - 0.731254 = 0.268746. The weights thus sum
  // to 1, which keeps the level of a flat line.
  for (const Case c : {Case{0, 1, 0, 0, 0}, Case{0.09, 0.871915, 0.134816, -0.006901, 0.000170},
                       Case{0.5, 0.491650, 0.652450, -0.160540, 0.016440},
                       Case{1, 0.268746, 1.118216, -0.458855, 0.071893},
                       Case{2, 0.101455, 1.699985, -1.018560, 0.217120}}) {
    // The tolerance is half a unit of the sixth decimal, the precision of the table.
    const rg::Coefficients k = rg::SharpnessCoefficients(c.q);
    EXPECT_NEAR(k.B, c.B, 5e-7) << c.q;
    EXPECT_NEAR(k.b1, c.b1, 5e-7) << c.q;
    EXPECT_NEAR(k.b2, c.b2, 5e-7) << c.q;
    EXPECT_NEAR(k.b3, c.b3, 5e-7) << c.q;
  }
}

// The same coefficients in double precision, untruncated, on the line extended by its end values
// far beyond both ends.
std::vector<double> Reference(const std::vector<int32_t>& line, const rg::Coefficients& c) {
  // The extension is long enough for the influence of the starting history to fade before the real
  // samples are reached.
  const size_t ext = 20000;
  std::vector<double> x(ext, line.front());
  x.insert(x.end(), line.begin(), line.end());
  x.insert(x.end(), ext, line.back());
  rg::History h{x.front(), x.front(), x.front()};
  // The forward pass overwrites x, so the backward pass below filters forward results and not the
  // input.
  for (double& v : x) {
    v = rg::TruncatingStep::Evaluate(c, v, h);
    h.Push(v);
  }
  h = {x.back(), x.back(), x.back()};
  // The decrement sits in the condition because n is unsigned: the body sees size - 1 down to 0,
  // and the loop ends without testing for a negative index.
  for (size_t n = x.size(); n-- > 0;) {
    x[n] = rg::TruncatingStep::Evaluate(c, x[n], h);
    h.Push(x[n]);
  }
  return {x.begin() + ptrdiff_t(ext), x.end() - ptrdiff_t(ext)};
}

// A line of the blur array: `width` noisy 8-bit samples between 25-sample margins repeating the ends.
std::vector<int32_t> NoisyLine(int width, std::mt19937& rng, bool binary) {
  std::vector<int32_t> line(size_t(width) + 50);
  // Binary lines hold just 0 and 255, the hardest jumps an 8-bit image can have.
  for (int i = 25; i < width + 25; ++i) line[size_t(i)] = binary ? (rng() % 2 ? 255 : 0) : int32_t(rng() % 256);
  // The image samples occupy 25 to width + 24. With width 7 that is 25 to 31, and the right margin
  // fills 32 to 56 with a copy of sample 31.
  for (int i = 0; i < 25; ++i) {
    line[size_t(i)] = line[25];
    line[size_t(width + 25 + i)] = line[size_t(width + 24)];
  }
  return line;
}

// What a blur line run stores, in the 2-byte elements of an 8-bit image.
std::vector<uint16_t> BlurLine(const std::vector<int32_t>& line, int32_t r) {
  std::vector<uint16_t> x(line.begin(), line.end());
  const rg::Coefficients c = rg::SharpnessCoefficients(rg::QOfRadius(r));
  const rg::BackwardStart m = rg::BackwardStartFor<rg::TruncatingStep>(c);
  rg::LineStart start;
  start.fromEdges = rg::StartsFromEdges(r);
  // Index 25 is the first image sample in a NoisyLine, so the warm-up takes the three after it.
  // They are copied before RunLine overwrites the line.
  start.warmUp = {double(x[26]), double(x[27]), double(x[28])};
  // Only a pointer is kept, so m has to outlive the RunLine call.
  start.backward = &m;
  rg::RunLine<rg::TruncatingStep>(rg::Line<uint16_t>{x.data(), 1, int32_t(x.size())}, c, start);
  return x;
}

TEST(RecursiveGaussian, InteriorStaysNearTheEdgeExtendedFilterForEveryRadius) {
  std::mt19937 rng(7);
  for (int32_t r : {1, 3, 10, 19, 30, 50, 60, 70, 71, 80, 100, 150, 400, 999}) {
    const rg::Coefficients c = rg::SharpnessCoefficients(rg::QOfRadius(r));
    double worst = 0;
    int32_t highest = 0;
    for (int trial = 0; trial < 40; ++trial) {
      // Each third trial uses a line of 7 samples, where the effects of both ends overlap; even
      // trials are binary.
      const std::vector<int32_t> line = NoisyLine(trial % 3 ? 100 : 7, rng, trial % 2 == 0);
      const std::vector<double> ref = Reference(line, c);
      const std::vector<uint16_t> out = BlurLine(line, r);
      // The error is measured on the image samples alone, while the check for wrapped values below
      // covers the margins too.
      for (size_t i = 25; i + 25 < line.size(); ++i) worst = std::max(worst, std::fabs(out[i] - ref[i]));
      for (uint16_t v : out) highest = std::max<int32_t>(highest, v);
    }
    EXPECT_LE(worst, 4.0) << "radius " << r;
    // A store below 0 that wrapped would show as a value near 65535.
    EXPECT_LT(highest, 1000) << "radius " << r;
  }
}

TEST(RecursiveGaussian, RadiusZeroIsTheIdentityAndFlatLinesStayFlat) {
  std::mt19937 rng(3);
  const std::vector<int32_t> line = NoisyLine(60, rng, false);
  const std::vector<uint16_t> same = BlurLine(line, 0);
  EXPECT_TRUE(std::equal(same.begin(), same.end(), line.begin()));
  for (int32_t r : {3, 30, 70, 100}) {
    const std::vector<uint16_t> flat = BlurLine(std::vector<int32_t>(120, 200), r);
    // Stores truncate, so a result a hair under 200 is kept as 199; anything lower would be real
    // drift.
    for (uint16_t v : flat) ASSERT_TRUE(v == 200 || v == 199) << "radius " << r << ": " << v;
  }
}

TEST(RecursiveGaussian, StoresTruncateTowardZeroAndSaturateInsteadOfWrapping) {
  using Step = rg::TruncatingStep;
  // Negative values and NaN become 0 in an unsigned element, and values above its range stop at
  // 65535.
  const std::pair<double, int> toUint16[] = {{7.99, 7}, {-0.5, 0}, {-3.2, 0}, {65535.7, 65535}, {1e12, 65535},
                                             {NAN, 0}};
  for (auto [v, stored] : toUint16) EXPECT_EQ(Step::Store<uint16_t>(v), stored) << v;
  // Rounding down would give -8 here; dropping the fraction gives -7.
  EXPECT_EQ(Step::Store<int32_t>(-7.9), -7);
  EXPECT_EQ(Step::Store<int32_t>(1e30), INT32_MAX);
}

TEST(RecursiveGaussian, BackwardRunSeesEveryUnroundedResult) {
  std::vector<int32_t> x(60, 10);
  x[30] = 250;
  const rg::Coefficients c = rg::SharpnessCoefficients(0.5);
  // The line holds no negative sample, so a position the callback skipped keeps -1 and fails the
  // comparison below.
  std::vector<double> seen(x.size(), -1);
  rg::LineStart start;
  start.warmUp = {10, 10, 10};
  rg::RunLine<rg::TruncatingStep>(rg::Line<int32_t>{x.data(), 1, 60}, c, start,
                                  [&](int32_t n, double z) { seen[size_t(n)] = z; });
  for (size_t n = 0; n < x.size(); ++n) EXPECT_EQ(x[n], int32_t(seen[n])) << n;
  EXPECT_GT(seen[30], seen[27]);
  // A fraction at the spike proves that the callback gets the value before it is truncated for
  // storing.
  EXPECT_NE(seen[30], std::trunc(seen[30]));
}

// Lines run side by side store exactly what each stores run alone, and the backward results they
// report are its own, at every start, element type and length (a line shorter than the warm-up too).
template <int K, class T>
void ExpectLockstepMatchesLineByLine(int32_t r, int32_t length, std::mt19937& rng) {
  const rg::Coefficients c = rg::SharpnessCoefficients(rg::QOfRadius(r));
  const rg::BackwardStart m = rg::BackwardStartFor<rg::TruncatingStep>(c);
  const bool fromEdges = rg::StartsFromEdges(r);
  // K interleaved lines (line k at element k, samples K apart), as the blur array holds columns.
  std::vector<T> together(K * size_t(length));
  // Half of the samples are noise over 0 to 255 and the other half are 0 or 255.
  for (T& v : together) v = T(rng() % 2 ? rng() % 256 : (rng() % 2) * 255);
  std::vector<T> alone = together;
  rg::History warmUps[K];
  for (int k = 0; k < K; ++k) {
    const auto at = [&](int32_t n) { return double(together[size_t(n) * K + size_t(k)]); };
    // Samples 1 to 3 are clamped to the last one: length 2 gives 1, 1, 1 and length 1 gives 0, 0,
    // 0. They must be read now, since the joint run overwrites together.
    warmUps[k] = {at(std::min(1, length - 1)), at(std::min(2, length - 1)), at(std::min(3, length - 1))};
  }
  // The two fill values differ, so a position that neither run reports also makes the final
  // comparison fail.
  std::vector<double> seenTogether(together.size(), -1), seenAlone(together.size(), -2);
  rg::RunLinesTogether<K>(rg::Lines<T>{together.data(), 1, K, length}, c, fromEdges, warmUps, &m,
                                              [&](int k, int32_t n, double z) {
                                                seenTogether[size_t(n) * K + size_t(k)] = z;
                                              });
  for (int k = 0; k < K; ++k) {
    rg::LineStart start;
    start.fromEdges = fromEdges;
    start.warmUp = warmUps[k];
    start.backward = &m;
    rg::RunLine<rg::TruncatingStep>(rg::Line<T>{alone.data() + k, K, length}, c, start,
                                    [&](int32_t n, double z) { seenAlone[size_t(n) * K + size_t(k)] = z; });
  }
  // Both comparisons are exact, the doubles included, so the joint run must do the same arithmetic
  // in the same order.
  EXPECT_EQ(together, alone) << K << " lines, radius " << r << ", length " << length;
  EXPECT_EQ(seenTogether, seenAlone) << K << " lines, radius " << r << ", length " << length;
}

TEST(RecursiveGaussian, LinesRunSideBySideGiveEachLinesOwnResult) {
  std::mt19937 rng(11);
  for (int32_t r : {0, 3, 19, 70, 71, 150, 999})
    for (int32_t length : {1, 2, 20, 150}) {
      ExpectLockstepMatchesLineByLine<8, uint16_t>(r, length, rng);
      ExpectLockstepMatchesLineByLine<8, int32_t>(r, length, rng);
      ExpectLockstepMatchesLineByLine<2, uint16_t>(r, length, rng);
      ExpectLockstepMatchesLineByLine<2, int32_t>(r, length, rng);
    }
}

} // namespace

// The soft-focus blur's own figures: its coefficients at q = r, the radius rule, the mix, the tone
// weight, the warm-up at a clamped radius, the samples of the straightforward evaluation and the
// overlapping slices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Plugins/Softness/Source/MSoftnessTilesManager.h"
#include "Plugins/Softness/Source/SoftBlur.h"

namespace {

using namespace softness;

TEST(SoftBlur, CoefficientsAtTheRadiusItself) {
  struct Case {
    int32_t r;
    double B, b1, b2, b3;
  };
  const Case cases[] = {{1, 0.268746, 1.118216, -0.458855, 0.071893},
                        {2, 0.101455, 1.699985, -1.018560, 0.217120},
                        {5, 0.015434, 2.365650, -1.897090, 0.516007},
                        {10, 0.002672, 2.667645, -2.384666, 0.714349},
                        {20, 0.000396, 2.831526, -2.676471, 0.844549}};
  for (const Case& c : cases) {
    const Coefficients k = CoefficientsFor(c.r);
    EXPECT_NEAR(k.B, c.B, 1e-6) << c.r;
    EXPECT_NEAR(k.b1, c.b1, 1e-6) << c.r;
    EXPECT_NEAR(k.b2, c.b2, 1e-6) << c.r;
    EXPECT_NEAR(k.b3, c.b3, 1e-6) << c.r;
  }
  const Coefficients identity = CoefficientsFor(0);
  EXPECT_EQ(identity.B, 1);
  EXPECT_EQ(identity.b1 + identity.b2 + identity.b3, 0);
}

TEST(SoftBlur, RadiusFromSpreadZoomAndTileSize) {
  struct Case {
    int32_t spread, scale, width, height, radius;
  };
  const Case cases[] = {{10, 1, 500, 500, 10}, {10, 4, 500, 500, 2}, {20, 1, 15, 40, 7},
                        {20, 1, 40, 15, 7},    {-5, 1, 100, 100, 0}, {10, 0, 100, 100, 10}};
  for (const Case& c : cases)
    EXPECT_EQ(BlurRadius(c.spread, c.scale, c.width, c.height), c.radius) << c.spread << "/" << c.scale;
  EXPECT_EQ(SoftnessPadding(10), 31);
  EXPECT_EQ(SoftnessPadding(-4), 1);
  EXPECT_EQ(SoftnessPadding(1 << 30), 3 * kLargestSpread + 1);
}

TEST(SoftBlur, MixWeighsTheBlurByEffectOver140AndHoldsEffectToItsRange) {
  struct Case {
    int32_t blurred, source, effect, out;
  };
  const Case cases[] = {{200, 60, 0, 60},          {200, 60, 140, 200},      {200, 60, 70, 130},
                        {200, 60, 50, 110},        {200, 60, 500, 200},      {200, 60, -30, 60},
                        {32768, 0, 140, 32768},    {32768, 1000, 1 << 30, 32768}};
  for (const Case& c : cases) EXPECT_EQ(Mix(c.blurred, c.source, c.effect), c.out) << c.effect;
}

TEST(SoftBlur, ToneWeightRunsFromDarksThroughMidtonesToLights) {
  EXPECT_DOUBLE_EQ(ToneWeight(0, 100, 50, 0, 255), 50);
  EXPECT_DOUBLE_EQ(ToneWeight(0, 100, 50, 255, 255), 0);
  EXPECT_NEAR(ToneWeight(0, 100, 50, 126, 255), 50 + 50 * 126 * 2.0 / 255, 1e-9);
  EXPECT_NEAR(ToneWeight(0, 100, 50, 127, 255), 100 * 128 * 2.0 / 255, 1e-9) << "127 is the lights' half";
  EXPECT_DOUBLE_EQ(ToneWeight(20, 100, 100, 32768, 32768), 20);
  EXPECT_DOUBLE_EQ(ToneWeight(20, 100, 100, 16384, 32768), 100);
  // Weight 0 keeps the source, 100 the destination, and the sum is held to the range.
  EXPECT_EQ(ToneBlend(200, 100, 0, 255), 100);
  EXPECT_EQ(ToneBlend(200, 100, 100, 255), 200);
  EXPECT_EQ(ToneBlend(250, 0, 200, 255), 255);
  EXPECT_EQ(ToneBlend(0, 250, 200, 255), 0);
}

// A w x h plane of one sample per pixel, exactly as large as its tile: a read past it is a fault.
struct Tile {
  int32_t w, h;
  std::vector<uint8_t> dst, src;
  Tile(int32_t w, int32_t h, uint8_t (*f)(int32_t, int32_t)) : w(w), h(h), dst(size_t(w * h)) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) dst[size_t(y * w + x)] = f(x, y);
    src = dst;
  }
  void Blur(int32_t r, int32_t effect) {
    std::vector<double> scratch;
    BlurPlanes(Samples<uint8_t>{dst.data(), w, 1}, Samples<const uint8_t>{src.data(), w, 1}, 1, Span{w, h, 0, 0, w},
               r, effect, 255, scratch, [] { return false; });
  }
};

uint8_t Bars(int32_t x, int32_t) { return x % 4 < 2 ? 0 : 255; }
uint8_t Checks(int32_t x, int32_t y) { return uint8_t((x * 37 + y * 91) % 256); }

TEST(SoftBlur, NeutralCasesAndTheWarmUpAtAClampedRadius) {
  for (auto f : {Bars, Checks}) {
    Tile zero(9, 7, f);
    zero.Blur(0, 140);
    EXPECT_EQ(zero.dst, zero.src) << "radius 0 is the identity";
    Tile none(9, 7, f);
    none.Blur(3, 0);
    EXPECT_EQ(none.dst, none.src) << "effect 0 gives the source back";
    // Width and height 4 clamp r to 2: the first warm-up sample 2r = 4 lies one past the tile.
    Tile clamped(4, 4, f);
    clamped.Blur(BlurRadius(10, 1, 4, 4), 140);
    EXPECT_NE(clamped.dst, clamped.src);
  }
  Tile flat(12, 5, [](int32_t, int32_t) { return uint8_t(77); });
  flat.Blur(2, 140);
  EXPECT_EQ(flat.dst, flat.src) << "a flat tile stays flat";
}

// The blur of one plane as written out step by step: each row, then each column on its own, its
// warm-up, forward run and backward run with the mix. `at(x, y)` is the plane's sample.
template <class At, class Src>
void StraightforwardBlur(At&& at, Src&& src, const Span& span, int32_t radius, int32_t effect, int32_t maxValue) {
  const Coefficients c = CoefficientsFor(radius);
  auto warmUp = [&](auto&& sample, int32_t size) {
    const double v = sample(std::min(2 * radius, size - 1));
    State s{v, v, v};
    for (int32_t k = 2 * radius; k >= 1; --k) {
      const double w = c.B * sample(std::min(k, size - 1)) + c.b1 * s.w1 + c.b2 * s.w2 + c.b3 * s.w3;
      s = {w, s.w1, s.w2};
    }
    return s;
  };
  auto step = [&](double v, State& s) {
    const double w = c.B * v + c.b1 * s.w1 + c.b2 * s.w2 + c.b3 * s.w3;
    s = {w, s.w1, s.w2};
    const double r = w + 0.5;
    return !(r > 0) ? 0 : r >= maxValue ? maxValue : int32_t(r);
  };
  for (int32_t y = 0; y < span.height; ++y) {
    State s = warmUp([&](int32_t x) { return double(at(x, y)); }, span.width);
    for (int32_t i = 0; i < span.n; ++i) at(span.ds + i, y) = step(at(span.xs + i, y), s);
    for (int32_t i = span.n - 1; i >= 0; --i) at(span.ds + i, y) = step(at(span.ds + i, y), s);
  }
  for (int32_t i = 0; i < span.n; ++i) {
    const int32_t x = span.ds + i;
    State s = warmUp([&](int32_t y) { return double(at(x, y)); }, span.height);
    for (int32_t y = 0; y < span.height; ++y) at(x, y) = step(at(x, y), s);
    for (int32_t y = span.height - 1; y >= 0; --y)
      at(x, y) = (step(at(x, y), s) * effect + src(span.xs + i, y) * (140 - effect)) / 140;
  }
}

// The planes blurred together, one at a time (the preview) and in parts of rows and then columns
// (an apply pass's band) give exactly the straightforward evaluation's samples: at both depths,
// with planes left out (a layer's transparency), padded rows, radii clamped by even sizes, and
// the columns of the split previews.
template <class T>
void ExpectTheStraightforwardSamples(int32_t maxValue) {
  struct Case {
    int32_t w, h, pixel, planes, radius, xs, ds, n, effect;
  };
  const Case cases[] = {
      {37, 23, 3, 3, 5, 0, 0, 37, 140}, {37, 23, 4, 3, 5, 0, 0, 37, 90}, {16, 9, 1, 1, 4, 0, 0, 16, 70},
      {8, 40, 5, 5, 4, 0, 0, 8, 140},   {11, 30, 2, 2, 2, 5, 5, 6, 140}, {11, 30, 3, 3, 3, 0, 0, 5, 100},
      {11, 30, 4, 4, 5, 0, 6, 5, 120},  {50, 6, 4, 4, 3, 0, 0, 50, 1},   {9, 13, 3, 3, 0, 0, 0, 9, 140},
      {64, 64, 4, 4, 20, 0, 0, 64, 140}, {300, 51, 3, 3, 10, 0, 0, 300, 50}, {31, 31, 2, 1, 15, 0, 0, 31, 140},
  };
  uint32_t state = 99;
  for (const Case& c : cases) {
    const ptrdiff_t row = ptrdiff_t(c.w) * c.pixel + 3; // padded rows
    std::vector<T> src(size_t(row * c.h));
    for (T& v : src) {
      state = state * 1664525u + 1013904223u;
      v = T((state >> 8) % uint32_t(maxValue + 1));
    }
    const Span span{c.w, c.h, c.xs, c.ds, c.n};
    std::vector<T> expected = src;
    for (int32_t p = 0; p < c.planes; ++p)
      StraightforwardBlur([&](int32_t x, int32_t y) -> T& { return expected[size_t(y * row + x * c.pixel + p)]; },
                          [&](int32_t x, int32_t y) { return int32_t(src[size_t(y * row + x * c.pixel + p)]); }, span,
                          c.radius, c.effect, maxValue);
    auto samples = [&](std::vector<T>& v, int32_t p) {
      return Samples<T>{reinterpret_cast<uint8_t*>(v.data() + p), row * ptrdiff_t(sizeof(T)), c.pixel};
    };
    const auto source = [&](int32_t p) {
      return Samples<const T>{reinterpret_cast<uint8_t*>(src.data() + p), row * ptrdiff_t(sizeof(T)), c.pixel};
    };
    std::vector<double> scratch;
    std::vector<T> together = src, apart = src;
    EXPECT_FALSE(BlurPlanes(samples(together, 0), source(0), c.planes, span, c.radius, c.effect, maxValue, scratch,
                            [] { return false; }));
    for (int32_t p = 0; p < c.planes; ++p)
      BlurPlanes(samples(apart, p), source(p), 1, span, c.radius, c.effect, maxValue, scratch, [] { return false; });
    EXPECT_EQ(together, expected) << c.w << " x " << c.h << ", " << c.planes << " of " << c.pixel << " planes, r "
                                  << c.radius << ", columns " << c.xs << "/" << c.ds;
    EXPECT_EQ(apart, expected) << c.w << " x " << c.h << ", one plane at a time";
    // In parts, as an apply pass's band runs them: the rows in runs of 7, then the columns in runs of 5.
    std::vector<T> parts = src;
    for (int32_t y = 0; y < c.h; y += 7)
      EXPECT_FALSE(BlurRows(samples(parts, 0), c.planes, span, c.radius, maxValue, y, y + 7, [] { return false; }));
    for (int32_t i = 0; i < c.n; i += 5)
      EXPECT_FALSE(BlurColumns(samples(parts, 0), source(0), c.planes, ColumnsOf(span, i, std::min(i + 5, c.n)),
                               c.radius, c.effect, maxValue, scratch, [] { return false; }));
    EXPECT_EQ(parts, expected) << c.w << " x " << c.h << ", in parts";
  }
}

TEST(SoftBlur, EveryPlaneGetsTheSamplesOfTheStraightforwardEvaluation) {
  ExpectTheStraightforwardSamples<uint8_t>(255);
  ExpectTheStraightforwardSamples<uint16_t>(32768);
}

TEST(OverlapSlices, SlicesCoverEveryRowAndNeverLeaveTheTile) {
  struct Case {
    int32_t top, bottom, n, overlap;
  };
  // A middle 256-row tile at spread 10 (31 rows of margin), a top one, short bottom ones, large margins.
  const Case cases[] = {{0, 318, 15, 31}, {0, 287, 15, 31}, {0, 20, 15, 31}, {0, 7, 4, 301}, {5, 100, 1, 10},
                        {0, 300, 16, 0}};
  for (const Case& c : cases) {
    int32_t covered = c.top;
    const int32_t m = (c.bottom - c.top) / c.n;
    for (int32_t k = 0; k < c.n; ++k) {
      const auto s = MOverlapTilesManager::SliceOf(k, c.n, c.top, c.bottom, c.overlap);
      EXPECT_GE(s.first, c.top);
      EXPECT_LE(s.last, c.bottom);
      const int32_t own = c.top + k * m, end = k == c.n - 1 ? c.bottom : own + m;
      EXPECT_LE(s.first, own);
      EXPECT_GE(s.last, end);
      EXPECT_EQ(s.first, std::max(own - c.overlap, c.top));
      EXPECT_EQ(own, covered);
      covered = end;
    }
    EXPECT_EQ(covered, c.bottom);
  }
}

} // namespace

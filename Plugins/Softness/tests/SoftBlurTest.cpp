// The soft-focus blur's own figures: its coefficients at q = r, the radius rule, the mix, the tone
// weight, the warm-up at a clamped radius and the overlapping slices.
#include <gtest/gtest.h>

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
    std::vector<State> states;
    BlurPlane(Plane<uint8_t>{dst.data(), w, 1}, Plane<const uint8_t>{src.data(), w, 1}, Span{w, h, 0, 0, w}, r,
              effect, 255, states, [] { return false; });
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

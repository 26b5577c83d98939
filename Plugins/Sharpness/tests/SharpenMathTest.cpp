/*
 * Pins the sharpening arithmetic to worked numbers at 8 and 16 bits: thresholds, the pixel results
 * of four methods, zone weights, hues and the split into bands. SharpenPixel is the reference: its
 * own results are checked against fixed values, and the table version must then match it on random
 * input. Both take their settings from MethodSettingsFor, so a change there moves both.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Plugins/Sharpness/Source/PSharpnessTilesManager.h"
#include "Plugins/Sharpness/Source/SharpenMath.h"

using namespace sharpness;

namespace {

constexpr Depth k8{1.0f, 255, 127};
constexpr Depth k16{128.50196838378906f, 32768, 16384};

TEST(SharpnessThresholds, EdgeThresholdAndHaloLimits) {
  const std::pair<int, int> edge8[] = {{0, 255}, {1, 255}, {50, 183}, {80, 81}, {100, 3}};
  for (auto [detection, te] : edge8) EXPECT_EQ(EdgeThreshold(detection, k8.scale), te) << detection;
  // 10472 / 128.502 is about 81.49, so the 16-bit threshold keeps the fraction that 8 bits drop;
  // scaling the finished 81 would give only 10408.
  EXPECT_EQ(EdgeThreshold(80, k16.scale), 10472);
  EXPECT_EQ(HaloLimitsFor(ContrastDamped, 80, 50, 1.0f).white, 3);
  EXPECT_EQ(HaloLimitsFor(ContrastDamped, 80, 50, 1.0f).black, 8);
  EXPECT_EQ(HaloLimitsFor(ContrastDamped, 0, 0, 1.0f).white, 17);
  EXPECT_EQ(HaloLimitsFor(ConstantAmount, 80, 50, 1.0f).white, 20);
  EXPECT_EQ(HaloLimitsFor(ConstantAmount, 80, 50, 1.0f).black, 50);
}

// Takes hard before soft, the reverse of MethodSettingsFor, which gets soft first; mixing them up
// here would silently change the soft-zone case.
MethodSettings Defaults(int method, int hard = 0, int soft = 0) {
  return MethodSettingsFor(method, 100, 200, 80, 50, 80, soft, hard, k8);
}

TEST(SharpnessMethods, WorkedPixels) {
  struct Case {
    Neighbourhood n;
    int32_t b;
    int hard, soft;
    int expected[4]; // methods 0, 1, 2, 3
  };
  // On the bright side 203 is the centre 200 plus ContrastDamped's white limit 3, and 220 is 200
  // plus 20, the white limit for ConstantAmount.
  const Case cases[] = {
      {{200, 100, 100, 100, 100}, 150, 0, 0, {203, 220, 220, 220}}, // the bright side of a step
      {{60, 160, 160, 160, 160}, 120, 0, 0, {60, 60, 10, 12}},      // its dark side
      {{120, 100, 120, 110, 118}, 112, 10, 20, {123, 120, 128, 120}}, // the soft zone
  };
  for (const Case& c : cases)
    for (int method = 0; method < 4; ++method) {
      const Sharpened s = SharpenPixel(Defaults(method, c.hard, c.soft), c.n, c.b);
      // Holds even where the value does not move: on the dark side methods 0 and 1 return 60, the
      // centre itself.
      EXPECT_TRUE(s.sharpened);
      EXPECT_EQ(s.value, c.expected[method]) << "method " << method << " v0 " << c.n.v0;
    }
  // A local range at the hard limit is sharpened, one level below is not.
  const Neighbourhood flatish{100, 90, 100, 100, 100};
  EXPECT_TRUE(SharpenPixel(Defaults(ConstantAmount, 10), flatish, 95).sharpened);
  EXPECT_FALSE(SharpenPixel(Defaults(ConstantAmount, 11), flatish, 95).sharpened);
  // At surface amount 1 method 0 sharpens only a flat neighbourhood.
  EXPECT_EQ(SharpenPixel(Defaults(ContrastDamped), {100, 100, 100, 100, 100}, 98).value, 102);
  // A single neighbour one level off leaves the centre at 100, where the flat case adds 100 - 98 =
  // 2.
  EXPECT_EQ(SharpenPixel(Defaults(ContrastDamped), {100, 101, 100, 100, 100}, 98).value, 100);
}

TEST(SharpnessMethods, LargestStrengthsStayInIntegerRangeAt16Bits) {
  const MethodSettings m = MethodSettingsFor(ContrastDamped, 1000, 1000, 0, 0, 0, 255, 0, k16);
  for (int method = 0; method < 4; ++method) {
    MethodSettings mm = m;
    mm.method = method;
    const Sharpened s = SharpenPixel(mm, {32768, 0, 0, 0, 0}, 0);
    EXPECT_LE(s.value, 32768 + mm.halo.white) << method;
  }
}

// The table the method stage looks amounts up in gives the formulas' pixel, bit for bit: every
// method at both depths, soft zones wide and none, strengths up to the largest, hard limits that
// skip pixels, random neighbourhoods and blurred values, edges and surfaces alike.
TEST(SharpnessMethods, TheAmountTableGivesTheFormulasPixel) {
  struct Settings {
    int surface, edge, fixEdges, fixBlack, detection, soft, hard;
    Depth depth;
  };
  const Settings settings[] = {{100, 200, 80, 50, 80, 0, 0, k8},     {150, 250, 50, 70, 50, 40, 5, k8},
                               {1000, 1000, 0, 0, 0, 255, 0, k8},   {30, 60, 100, 100, 100, 255, 20, k8},
                               {120, 180, 80, 50, 80, 30, 3, k16},  {1000, 1000, 0, 0, 0, 255, 0, k16}};
  uint32_t state = 7;
  // Returns 0 to range inclusive. The shift drops the low bits, which repeat after few steps in a
  // generator that wraps at 2^32; the fixed seed makes a failing case repeatable.
  auto next = [&](int32_t range) {
    state = state * 1664525u + 1013904223u;
    return int32_t((state >> 8) % uint32_t(range + 1));
  };
  for (const Settings& c : settings)
    for (int method = 0; method < 4; ++method) {
      const MethodSettings m = MethodSettingsFor(method, c.surface, c.edge, c.fixEdges, c.fixBlack, c.detection, c.soft,
                                                 c.hard, c.depth);
      const AmountTable table(m);
      EXPECT_TRUE(table.IsFor(m));
      const int32_t M = c.depth.maxValue;
      for (int i = 0; i < 20000; ++i) {
        // Neighbourhoods near one value (surfaces, soft zones) and spread over the range (edges).
        const int32_t centre = next(M), spread = i % 2 ? M : next(M / 8);
        // Offsets run from -spread to spread and are clamped to 0..M. Odd cases use the whole
        // range, even ones at most M / 8, which is 31 levels at 8 bits.
        auto near = [&] { return std::clamp(centre + next(2 * spread) - spread, 0, M); };
        const Neighbourhood n{near(), near(), near(), near(), near()};
        const int32_t b = near();
        const Sharpened want = SharpenPixel(m, n, b), got = table.Sharpen(n, b);
        ASSERT_EQ(got.sharpened, want.sharpened) << "method " << method << " case " << i;
        ASSERT_EQ(got.isEdge, want.isEdge) << "method " << method << " case " << i;
        ASSERT_EQ(got.value, want.value) << "method " << method << " case " << i << " v0 " << n.v0 << " b " << b;
      }
    }
}

TEST(SharpnessZones, WeightsBetweenTheAnchors) {
  // Only the darkest zone is 0, so the weight climbs in a straight line from 0 at black to 1 at
  // 51.
  const ZoneWeights noBlacks{1, 1, 1, 1, 0};
  EXPECT_DOUBLE_EQ(ZoneWeight(noBlacks, 0, k8), 0);
  EXPECT_DOUBLE_EQ(ZoneWeight(noBlacks, 25, k8), 25.0 / 51);
  for (double L : {51.0, 127.0, 200.0, 255.0}) EXPECT_DOUBLE_EQ(ZoneWeight(noBlacks, L, k8), 1) << L;
  EXPECT_TRUE(noBlacks.Active());
  EXPECT_FALSE((ZoneWeights{1, 1, 1, 1, 1}).Active());
}

TEST(SharpnessHue, HuesAndRanges) {
  const std::tuple<int, int, int> hues[] = {{0, 0, 0}, {-5, 0, 512}, {0, 7, 256}, {0, -7, 768}, {10, 10, 128},
                                            {-10, 10, 384}, {-10, -10, 640}, {10, -10, 896}};
  for (auto [cb, cr, h] : hues) EXPECT_EQ(HueOf(cb, cr), h) << cb << "," << cr;
  // From 900 to 100 wraps past 1023 through 0, and both ends belong to the range.
  for (int h : {900, 1023, 0, 100}) EXPECT_TRUE(HueInRange(h, 900, 100)) << h;
  for (int h : {101, 500, 899}) EXPECT_FALSE(HueInRange(h, 900, 100)) << h;
  EXPECT_EQ(int32_t(64 * double(k16.scale)), 8224);
  EXPECT_EQ(int32_t(192 * double(k16.scale)), 24672);
  // 255 * 128.50196838 is about 32768.002, so cutting off the fraction still reaches the full
  // 32768; a scale a hair under 32768 / 255 would give 32767.
  EXPECT_EQ(int32_t(255 * double(k16.scale)), 32768);
}

TEST(SharpnessBands, FullWidthBandsPaddedByTheBlurSize) {
  EXPECT_EQ(PSharpnessTilesManager::BandCount(250), 3);
  EXPECT_EQ(PSharpnessTilesManager::BandCount(100), 1);
  EXPECT_EQ(PSharpnessTilesManager::BandCount(101), 2);
  // Top, bottom, padded top, padded bottom: band 1 covers 100..200 and reaches 30 rows further
  // each way, while the outer bands' padding stops at 0 and 250.
  const int expected[3][4] = {{0, 100, 0, 130}, {100, 200, 70, 230}, {200, 250, 170, 250}};
  for (int i = 0; i < 3; ++i) {
    const auto band = PSharpnessTilesManager::BandOf(i, 0, 250, 30);
    EXPECT_EQ(band.top, expected[i][0]);
    EXPECT_EQ(band.bottom, expected[i][1]);
    EXPECT_EQ(band.paddedTop, expected[i][2]);
    EXPECT_EQ(band.paddedBottom, expected[i][3]) << i;
  }
  const auto single = PSharpnessTilesManager::BandOf(0, 10, 90, 30);
  EXPECT_EQ(single.paddedTop, 10);
  EXPECT_EQ(single.paddedBottom, 90);
}

} // namespace

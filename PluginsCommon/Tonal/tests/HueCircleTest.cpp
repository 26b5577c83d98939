// The 1024-step hue circle with its soft-edged ranges, the three-zone weight and the wrapped
// gradient direction.
#include <gtest/gtest.h>

#include <cstdint>

#include "PluginsCommon/Tonal/HueColor.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/ZoneGain.h"

using namespace tonal;

namespace {

// A full turn is 1024 steps, counted from +U towards +V: a quarter turn is 256, and equal U and V
// give 45 degrees, 1024 / 8 = 128.
TEST(HueCircle, AxesAndQuadrants) {
  struct Case { double U, V; int32_t hue; } cases[] = {
      {10, 0, 0}, {0, 0, 0}, {-10, 0, 512}, {0, 10, 256}, {0, -10, 768}, {10, 10, 128}, {-10, 10, 384},
      {-10, -10, 640}, {10, -10, 896}, {0.9, -0.9, 0}, // both truncate to 0: a grey
  };
  for (const Case& c : cases) EXPECT_EQ(HueOnCircle(c.U, c.V), c.hue) << c.U << "," << c.V;
}

TEST(HueCircle, SoftRangeWeights) {
  // A wrapped range leaves out both its ends, a plain one includes them. At softness 100 the
  // wrapped ramps run from each end to the seam: hue 10 is 10 of 20 steps from the upper end, 0.5,
  // and 1001 is 1 of 23 from the lower. The plain ramps meet in the middle: 125 is 25 of 50 steps
  // in, 0.5.
  struct Case { int32_t from, to, softness, hue; bool inside; double weight; } cases[] = {
      // wrapped through 0
      {1000, 20, 100, 0, true, 1}, {1000, 20, 100, 10, true, 0.5}, {1000, 20, 100, 19, true, 0.05},
      {1000, 20, 100, 1001, true, 1.0 / 23}, {1000, 20, 100, 1023, true, 1}, {1000, 20, 100, 20, false, 0},
      {1000, 20, 0, 19, true, 1}, {1000, 20, 0, 1001, true, 1}, {1000, 20, 0, 20, false, 0},
      {1000, 20, 0, 1000, false, 0}, {1000, 20, 0, 500, false, 0},
      // plain
      {100, 200, 100, 125, true, 0.5}, {100, 200, 100, 150, true, 1}, {100, 200, 100, 175, true, 0.5},
      {100, 200, 100, 100, true, 0}, {100, 200, 0, 100, true, 1}, {100, 200, 0, 200, true, 1},
      {100, 200, 0, 99, false, 0}, {100, 200, 0, 201, false, 0},
  };
  for (const Case& c : cases) {
    const RangeWeight w = HueCircleWeight(MakeHueCircleRange(c.from, c.to, c.softness), c.hue);
    EXPECT_EQ(w.inside, c.inside) << c.from << ".." << c.to << " soft " << c.softness << " hue " << c.hue;
    if (c.inside) {
      EXPECT_NEAR(w.weight, c.weight, 1e-12) << c.from << ".." << c.to << " hue " << c.hue;
    }
  }
  // The whole circle as follow-saturation sets it: every hue weighs 1 before the chroma rule.
  for (int32_t hue : {0, 1, 512, 1022, 1023}) EXPECT_EQ(HueCircleWeight(HueCircleRange{}, hue).weight, 1.0) << hue;
}

// The larger of |U| and |V| is held against the limit of 33: 16.5 / 33 halves the weight whatever
// the -3 adds, and |-33| reaches the limit, so the weight stays whole.
TEST(HueCircle, ChromaScalesWeakColours) {
  EXPECT_DOUBLE_EQ(ChromaScaledWeight(1, 16.5, -3, 33), 0.5);
  EXPECT_DOUBLE_EQ(ChromaScaledWeight(1, 2, -33, 33), 1);
  EXPECT_DOUBLE_EQ(ChromaScaledWeight(1, 0, 0, 33), 0);
}

TEST(HueCircle, Swatches) {
  struct Case { int32_t hue; RGBColor color; int32_t lightness; } cases[] = {
      {0, {12850, 7068, 32768}, 100}, {256, {32768, 10666, 22488}, 175}, {512, {32125, 32768, 2956}, 250},
      {768, {0, 32768, 22488}, 175}, {1023, {}, 101}};
  for (const Case& c : cases) {
    EXPECT_EQ(HueCircleSwatchLightness(c.hue), c.lightness) << c.hue;
    // The row for 1023 carries no colour, only a lightness.
    if (c.hue == 1023) continue;
    const RGBColor got = HueCircleSwatch(c.hue);
    EXPECT_EQ(got.red, c.color.red) << c.hue;
    EXPECT_EQ(got.green, c.color.green) << c.hue;
    EXPECT_EQ(got.blue, c.color.blue) << c.hue;
  }
}

// The amounts run from the light end to the dark end, so the third one rules at 0. Value 126 gives
// 100 x 126 / 127.5 = 98.82, while 127 already gives the full midtone amount. Three amounts of 100
// leave nothing to weigh, hence not active.
TEST(ThreeZones, TentOverBrightness) {
  const ThreeZoneWeight darks0(100, 100, 0, DepthFactsFor(1.0));
  EXPECT_TRUE(darks0.Active());
  EXPECT_DOUBLE_EQ(darks0.At(127), 100);
  EXPECT_NEAR(darks0.At(126), 98.8, 0.05);
  EXPECT_DOUBLE_EQ(darks0.At(0), 0);
  EXPECT_FALSE(ThreeZoneWeight(100, 100, 100, DepthFactsFor(1.0)).Active());
  const ThreeZoneWeight deep(0, 100, 100, DepthFactsFor(kSixteenBitScale));
  EXPECT_DOUBLE_EQ(deep.At(32768), 0);
  EXPECT_DOUBLE_EQ(deep.At(16384), 100);
}

TEST(GradientDirection, WrapsOntoTheSliderCircle) {
  // Both slider ends stay as they are, but 540, a turn and a half, lands on -180. The largest
  // integer checks that wrapping does not overflow: 2147483647 leaves 127 after whole turns of
  // 360.
  struct Case { int32_t in, out; } cases[] = {{0, 0}, {180, 180}, {-180, -180}, {181, -179}, {-181, 179},
                                              {540, -180}, {360, 0}, {-725, -5}, {INT32_MAX, 127}};
  for (const Case& c : cases) EXPECT_EQ(WrapDirection(c.in), c.out) << c.in;
}

} // namespace

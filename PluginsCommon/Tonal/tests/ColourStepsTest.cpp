// The colour filters' shared steps on their own: the bands, the zone anchors, the gradient's
// weight, the split preview's pairing and the clamped dropper cross.
#include <gtest/gtest.h>

#include <cmath>

#include "PluginsCommon/Tonal/ColourSteps.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

using namespace tonal;

TEST(ColourSteps, HueBandEnds) {
  struct Case {
    const char* what;
    HueBand band;
    double h;
    bool inside;
    double weight;
  } cases[] = {
      {"wrapping band without ramps: T is in", {200, 220, 0, 255}, 220, true, 1},
      {"wrapping band without ramps: F is out", {200, 220, 0, 255}, 200, false, 0},
      {"wrapping band: below F is in", {200, 220, 0, 255}, 199, true, 1},
      {"F = T: every hue", {128, 128, 0.25, 255}, 17, true, 1},
      {"plain band T..F", {220, 200, 0, 255}, 200, true, 1},
      {"plain band ramp", {220, 100, 0.25, 255}, 115, true, 0.5},
      {"outside the plain band", {220, 200, 0, 255}, 221, false, 0},
  };
  for (const Case& c : cases) {
    const RangeWeight w = c.band.At(c.h);
    EXPECT_EQ(w.inside, c.inside) << c.what;
    EXPECT_DOUBLE_EQ(w.weight, c.weight) << c.what;
  }
  // Slider values 0 and 255 give the same position: the whole circle.
  const HueBand whole = SliderHueBand(0, 255, 50, kSixteenBitScale);
  EXPECT_DOUBLE_EQ(whole.from, whole.to);
}

TEST(ColourSteps, FiveZoneAnchors) {
  for (const double k : {1.0, kSixteenBitScale}) {
    const DepthFacts depth = DepthFactsFor(k);
    const double anchors[] = {0, 60 * k, double(depth.half), 225 * k, depth.top};
    EXPECT_NEAR(anchors[1], k == 1 ? 60 : 7710.12, 0.005);
    EXPECT_NEAR(anchors[3], k == 1 ? 225 : 28912.94, 0.005);
    for (int zone = 0; zone < 5; ++zone) {
      int32_t amounts[5] = {100, 100, 100, 100, 100}; // blacks .. highlights
      amounts[zone] = 0;
      const FiveZoneWeight w(amounts[4], amounts[3], amounts[2], amounts[1], amounts[0], depth);
      EXPECT_TRUE(w.Active());
      for (int a = 0; a < 5; ++a) EXPECT_DOUBLE_EQ(w.At(anchors[a]), a == zone ? 0 : 1) << k << " " << zone << " " << a;
    }
  }
  EXPECT_FALSE(FiveZoneWeight(100, 100, 100, 100, 100, DepthFactsFor(1)).Active());
}

TEST(ColourSteps, ThreeZonePercentFromDarksToLights) {
  const ThreeZonePercent t(0, 100, 50, DepthFactsFor(1));
  EXPECT_EQ(t.At(0), 50);
  EXPECT_EQ(t.At(127), 100);
  EXPECT_EQ(t.At(255), 0);
  EXPECT_FALSE(ThreeZonePercent(100, 100, 100, DepthFactsFor(1)).Active());
}

// Direction 0, contrast 0, midpoint 0: weight 1.2 (limited to 1) on the first row, about 0.2 on
// the last, before the dither (a draw of 5 gives none).
TEST(ColourSteps, GradientWeightFallsFromTheFirstRow) {
  const DepthFacts depth = DepthFactsFor(1);
  const int32_t angle = GradientAngle(WrapDirection(0));
  const Gradient g = MidpointGradient(angle, 50, 100, 0, 0, PhotoWeight::None);
  EXPECT_EQ(GradientWeight(g, depth, GradientPosition(angle, 10, 0, 50, 100), 0, 5), 1);
  EXPECT_NEAR(GradientWeight(g, depth, GradientPosition(angle, 10, 99, 50, 100), 0, 5), 0.21, 1e-9);
  EXPECT_EQ(GradientAngle(WrapDirection(360 + 90)), GradientAngle(90));
}

TEST(ColourSteps, SideBySidePreviewPairsTheLeftHalfWithTheRight) {
  const ColumnSpan span = ProcessedColumns(true, 4, 0, 11);
  EXPECT_EQ(span.first, 0);
  EXPECT_EQ(span.last, 5);
  EXPECT_EQ(span.DestinationFirst(), 6);
  EXPECT_EQ(span.DestinationLast(), 11);
  EXPECT_EQ(SplitMid(0, 11), 5);
}

TEST(ColourSteps, ClampedCrossNeverWritesPastTheArea) {
  // The area is columns 0..9 of a 12-wide buffer; a pick at column 9 clamps the arm onto column 9.
  testkit::Tile tile(12, 12, 1, true);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) tile.Set(x, y, 0, 100);
  DrawClampedDropperMarker(tile.View(), {9, 9}, 0, 10, 0, 10, 1, 255);
  EXPECT_EQ(tile.Get(10, 9, 0), 100) << "one past the area";
  EXPECT_EQ(tile.Get(9, 10, 0), 100);
  EXPECT_EQ(tile.Get(9, 9, 0), 100) << "seven inversions by each arm leave it as it was";
  EXPECT_EQ(tile.Get(8, 9, 0), 155);
  EXPECT_EQ(tile.Get(2, 9, 0), 155);
  EXPECT_EQ(tile.Get(1, 9, 0), 100);
}

TEST(ColourSteps, HslRoundTripAndAVanishingDivisor) {
  double rgb[3];
  RgbOf(HslOf(0.75, 0.25, 0.25), rgb);
  EXPECT_NEAR(rgb[0], 0.75, 1e-12);
  EXPECT_NEAR(rgb[1], 0.25, 1e-12);
  const Hsl pushed = HslOf(2, 0, 1); // lightness 1 with a spread: no 2/0
  EXPECT_EQ(pushed.s, 0);
  EXPECT_TRUE(std::isfinite(pushed.h));
}

TEST(ColourSteps, TruncationLimitsFirst) {
  EXPECT_EQ(TruncatedInt(std::nan("")), 0);
  EXPECT_EQ(TruncatedInt(1e300), 2147483647);
  EXPECT_EQ(TruncatedInt(-1e300), -2147483647 - 1);
  EXPECT_EQ(TruncatedInt(-2.7), -2);
}

} // namespace

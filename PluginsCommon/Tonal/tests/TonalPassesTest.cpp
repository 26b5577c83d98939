/*
 * Checks the building blocks of the tonal passes on small tiles whose results can be worked out by
 * hand. Weights, ranges and positions are compared as plain numbers; the passes that draw change a
 * Tile through its view and are then read back pixel by pixel. Histograms are checked twice over:
 * as bar heights from CountHistogram, and as pixels that ShowHistogram sends to a RecordingPane.
 * The two depth constants are shared by the tests and never changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using namespace tonal;
using testkit::CountingRandom;
using testkit::RecordingPane;
using testkit::SameColor;
using testkit::Tile;

namespace {

const DepthFacts k8 = DepthFactsFor(1.0);
const DepthFacts k16 = DepthFactsFor(kSixteenBitScale);

TEST(DepthFacts, EightAndSixteenBit) {
  EXPECT_EQ(k8.maxValue, 255);
  // 255 / 2 is cut to 127; at 16 bits the half is exact.
  EXPECT_EQ(k8.half, 127);
  EXPECT_EQ(k16.maxValue, 32768);
  EXPECT_EQ(k16.half, 16384);
}

TEST(SplitPreview, ColumnsPerMode) {
  struct Case { bool preview; int mode; ColumnSpan want; };
  // For columns 0 to 200, mode 2 processes the right half in place and mode 3 the left half. Mode
  // 4 also processes the left half but writes it 100 columns to the right. Without a preview the
  // mode is ignored and the whole width is processed.
  const Case cases[] = {
      {true, 1, {0, 200, 0}}, {true, 2, {100, 200, 0}}, {true, 3, {0, 100, 0}},
      {true, 4, {0, 100, 100}}, {false, 4, {0, 200, 0}}, {false, 2, {0, 200, 0}},
  };
  for (const Case& c : cases) {
    const ColumnSpan got = ProcessedColumns(c.preview, c.mode, 0, 200);
    EXPECT_EQ(got.first, c.want.first) << c.mode;
    EXPECT_EQ(got.last, c.want.last) << c.mode;
    EXPECT_EQ(got.shift, c.want.shift) << c.mode;
  }
  // In a preview, either mode 0 or a false last argument is enough to show the source; outside
  // one, neither has that effect.
  EXPECT_TRUE(PreviewShowsSourceOnly(true, 0, true));
  EXPECT_TRUE(PreviewShowsSourceOnly(true, 1, false));
  EXPECT_FALSE(PreviewShowsSourceOnly(false, 0, false));
  EXPECT_TRUE(PreviewHasDivider(true, 4));
  EXPECT_FALSE(PreviewHasDivider(true, 1));
  EXPECT_FALSE(PreviewHasDivider(false, 3));
}

// Positions fall from 128 to 0 as the slider goes from 0 to 128, then jump to 254 and fall back to
// 128 at 255, so both slider ends mean the same hue. At 16 bits the 128 is scaled from a range of
// 255 to one of 32768, which gives 16448 and not 16384.
TEST(ColorRange, SliderPositionsRunBackwardsFromRed) {
  EXPECT_EQ(HueSliderPosition(0, 1.0, 255), 128);
  EXPECT_EQ(HueSliderPosition(255, 1.0, 255), 128);
  EXPECT_EQ(HueSliderPosition(128, 1.0, 255), 0);
  EXPECT_EQ(HueSliderPosition(129, 1.0, 255), 254);
  EXPECT_EQ(HueSliderPosition(0, kSixteenBitScale, 32768), 16448);
}

// The circle is as long as the value range, so the primaries lie a third apart: 0, 85 and 170.
// Grey has no hue and answers 0, the same as red.
TEST(ColorRange, HueOfPrimaries) {
  EXPECT_DOUBLE_EQ(HuePosition(255, 0, 0, 255), 0);
  EXPECT_DOUBLE_EQ(HuePosition(0, 255, 0, 255), 85);
  EXPECT_DOUBLE_EQ(HuePosition(0, 0, 255, 255), 170);
  EXPECT_DOUBLE_EQ(HuePosition(90, 90, 90, 255), 0);
}

TEST(ColorRange, DefaultRangeHoldsEveryHueAndFadesAtRed) {
  const HueRange range{128, 128, 50, k8};
  const double e = 0.005 * 50 * 255; // the wrap's ramp spans the whole circle minus the range
  EXPECT_TRUE(ColorRangeWeight(range, 128).inside);
  EXPECT_DOUBLE_EQ(ColorRangeWeight(range, 128).weight, 0);
  EXPECT_DOUBLE_EQ(ColorRangeWeight(range, 128 + e / 2).weight, 0.5);
  EXPECT_DOUBLE_EQ(ColorRangeWeight(range, 128 - e / 2).weight, 0.5);
  EXPECT_DOUBLE_EQ(ColorRangeWeight(range, 0).weight, 1);
  for (double hp = 0; hp < 255; hp += 0.5) EXPECT_TRUE(ColorRangeWeight(range, hp).inside) << hp;
}

TEST(ColorRange, PlainRangeRampsAndEnds) {
  const HueRange range{200, 100, 100, k8}; // e = 0.005 x 100 x 100 = 50
  struct Case { double hp; bool inside; double weight; };
  // Both ends count as inside although they weigh 0; 125 is 25 of the ramp's 50 steps in, hence
  // 0.5.
  const Case cases[] = {{99, false, 0}, {100, true, 0}, {125, true, 0.5}, {150, true, 1},
                        {175, true, 0.5}, {200, true, 0}, {201, false, 0}};
  for (const Case& c : cases) {
    const RangeWeight w = ColorRangeWeight(range, c.hp);
    EXPECT_EQ(w.inside, c.inside) << c.hp;
    EXPECT_DOUBLE_EQ(w.weight, c.weight) << c.hp;
  }
}

TEST(ColorRange, HardEdgesAndOverlapsStayInRange) {
  // Softness 0 gives ramps of no length, where a division would yield NaN. Softness 200 gives the
  // range from 100 to 200 ramps of 100 steps each, so the two overlap completely.
  for (int softness : {0, 100, 200}) {
    for (const HueRange range : {HueRange{200, 100, softness, k8}, HueRange{40, 220, softness, k8},
                                 HueRange{128, 128, softness, k8}}) {
      for (double hp = 0; hp < 255; hp += 0.25) {
        const RangeWeight w = ColorRangeWeight(range, hp);
        ASSERT_FALSE(std::isnan(w.weight));
        ASSERT_GE(w.weight, 0);
        ASSERT_LE(w.weight, 1);
        // With hard edges everything strictly between the ends weighs 1. The ends themselves are
        // exempt here and need only stay within 0 to 1.
        if (softness == 0 && w.inside && hp != range.from && hp != range.to) {
          EXPECT_EQ(w.weight, 1) << hp;
        }
      }
    }
  }
}

TEST(Gradient, WorkedDirections) {
  const int W = 200, H = 100;
  // 90 grows towards the right column, 0 towards the top row.
  EXPECT_DOUBLE_EQ(GradientPosition(GradientAngle(90), 50, 30, W, H), 50.0 / W);
  // Row 30 of 100 gives 0.7: the position grows upwards while rows count downwards.
  EXPECT_DOUBLE_EQ(GradientPosition(GradientAngle(0), 50, 30, W, H), (H - 30.0) / H);
}

TEST(Gradient, EveryDirectionGivesAPositionInsideTheArea) {
  // The list mixes directions far beyond the slider's range with ones at or next to multiples of
  // 45. The points include the area's far edges, x = 200 and y = 100, which lie one past the last
  // pixel.
  for (int direction : {-100000, -181, -180, -135, -46, -45, 0, 1, 45, 89, 90, 134, 135, 179, 180, 181, 100000}) {
    const int a = GradientAngle(direction);
    ASSERT_GE(a, 0);
    ASSERT_LE(a, 360);
    for (int y : {0, 50, 100})
      for (int x : {0, 100, 200}) {
        const double p = GradientPosition(a, x, y, 200, 100);
        ASSERT_TRUE(std::isfinite(p)) << direction;
        ASSERT_GE(p, 0) << direction;
        ASSERT_LE(p, 1) << direction;
      }
  }
}

TEST(Gradient, FlatContrastAndMidpointGiveThePositionPlusAFifth) {
  // The midpoint term is 40 x 0.005 = 0.2 and the contrast is 0, so position 0.3 weighs 0.5.
  const Gradient g{GradientAngle(90), 200, 100, (0 + 40) * 0.005, 0.0, PhotoWeight::None, 5};
  // A draw of 5 gives no jitter; 0 and 10 the extremes, at most 0.25 / M.
  EXPECT_NEAR(GradientWeight(g, k8, 0.3, 100, 5), 0.5, 1e-12);
  EXPECT_NEAR(GradientWeight(g, k8, 0.3, 100, 0), 0.5 - 0.25 / 255, 1e-12);
  EXPECT_NEAR(GradientWeight(g, k8, 0.3, 100, 10), 0.5 + 0.25 / 255, 1e-12);
  // 0.95 + 0.2 passes 1 and is held there.
  EXPECT_EQ(GradientWeight(g, k8, 0.95, 100, 5), 1.0);
}

TEST(Gradient, PhotoModeByTone) {
  // With the midpoint and contrast terms at 0, the weight is the position times the tone factor
  // alone.
  const Gradient g{0, 1, 1, 0.0, 0.0, PhotoWeight::ByTone, 5};
  EXPECT_NEAR(GradientWeight(g, k8, 0.5, 0, 5), 0.5, 1e-12);         // dark: (M - o)/M
  EXPECT_NEAR(GradientWeight(g, k8, 0.5, 255, 5), 0.5, 1e-12);       // light: o/M
  EXPECT_NEAR(GradientWeight(g, k8, 0.5, 127, 5), 0.5 * 128 / 255, 1e-12);
  // The two branches meet here: 127 gives (255 - 127) / 255 and 128 gives 128 / 255, so there is
  // no step between the dark and the light half.
  EXPECT_NEAR(GradientWeight(g, k8, 0.5, 128, 5), 0.5 * 128 / 255, 1e-12);
}

TEST(Gradient, FadesTowardsTheSourceOneDrawPerChannelValue) {
  Tile src(4, 2, 3, true), dst(4, 2, 3, true);
  src.Fill({0, 0, 0});
  dst.Fill({200, 200, 200});
  // Contrast 1 pushes weights to 0 or 1: left half keeps the source, right half the result.
  const Gradient g{GradientAngle(90), 4, 2, 0.125, 100.0, PhotoWeight::None, 5};
  // Column positions 0, 0.25, 0.5 and 0.75 plus 0.125 become 0.125, 0.375, 0.625 and 0.875, so the
  // switch from source to result falls between columns 1 and 2.
  CountingRandom random;
  ApplyGradient(g, k8, src.View(), dst.View(), {0, 4, 0}, 0, 2, 3, random);
  EXPECT_EQ(random.draws, 4 * 2 * 3);
  EXPECT_EQ(dst.Get(0, 0, 0), 0);
  EXPECT_EQ(dst.Get(3, 1, 2), 200);
}

TEST(DirectionLine, RightwardsAndUpwards) {
  Tile tile(20, 10, 3, true);
  tile.Fill({9, 9, 9});
  DrawDirectionLine(tile.View(), GradientAngle(90), 0, 20, 0, 10, 3);
  // The line is written as value 1 and runs from the centre, column 10 of row 5, to the right
  // edge, both ends included.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(tile.Get(x, 5, 0), x >= 10 ? 1 : 9) << x;
  EXPECT_EQ(tile.Get(15, 4, 0), 9);

  tile.Fill({9, 9, 9});
  DrawDirectionLine(tile.View(), GradientAngle(0), 0, 20, 0, 10, 2);
  // Direction 0 goes up, towards smaller rows, and includes the centre row.
  for (int y = 0; y < 10; ++y) EXPECT_EQ(tile.Get(10, y, 0), y <= 5 ? 1 : 9) << y;
  EXPECT_EQ(tile.Get(10, 0, 2), 9); // only the first n channels
}

TEST(DirectionLine, StraightDirectionsStayOnTheCentreRowOrColumn) {
  // Directions -180, 0, 90 and -90: lines down, up, right and left from the centre (10, 35) of a
  // band whose rows do not start at 0, where a slope of -8.2e15 used to lose the centre's row.
  struct Case { int direction; int x0, x1, y0, y1; } cases[] = {
      {-180, 10, 10, 35, 39}, {180, 10, 10, 35, 39}, {0, 10, 10, 30, 35}, {90, 10, 20, 35, 35}, {-90, 0, 10, 35, 35}};
  for (const Case& c : cases) {
    Tile tile(21, 40, 1, true);
    tile.Fill({9});
    tonal::TileView view = tile.View();
    // The area covers only rows 30 to 39 of a 40-row tile, so the loop below also proves that the
    // 30 rows above it stay untouched.
    DrawDirectionLine(view, GradientAngle(c.direction), 0, 21, 30, 40, 1);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 21; ++x) {
        const bool on = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        ASSERT_EQ(tile.Get(x, y, 0), on ? 1 : 9) << c.direction << " at " << x << "," << y;
      }
  }
  // A one-column band: the centre is column 0.
  Tile narrow(1, 9, 1, true);
  narrow.Fill({9});
  DrawDirectionLine(narrow.View(), GradientAngle(-180), 0, 1, 0, 9, 1);
  for (int y = 0; y < 9; ++y) EXPECT_EQ(narrow.Get(0, y, 0), y >= 4 ? 1 : 9) << y;
}

// The solid line serves as the reference: each pixel the smooth one changes must be a solid pixel
// or touch one, diagonals included.
TEST(DirectionLine, AntiAliasedShadesThePixelsBesideTheSolidLine) {
  for (int direction = -170; direction <= 170; direction += 20) {
    Tile solid(41, 23, 1, true), smooth(41, 23, 1, true);
    solid.Fill({200});
    smooth.Fill({200});
    DrawDirectionLine(solid.View(), GradientAngle(direction), 0, 41, 0, 23, 1);
    DrawDirectionLine(smooth.View(), GradientAngle(direction), 0, 41, 0, 23, 1, LineStyle::AntiAliased, 255);
    int ends = 0, shaded = 0;
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 41; ++x) {
        const int v = smooth.Get(x, y, 0);
        // Still the background value, so the line did not reach this pixel.
        if (v == 200) continue;
        ++shaded;
        ends += v == 1;
        // Shading may only darken; the one step above the background of 200 leaves room for
        // rounding.
        ASSERT_LE(v, 201) << direction;
        bool nearSolid = false;
        // The 3 x 3 neighbourhood is cut at the tile's edges, so the search never reads outside
        // the buffer.
        for (int yy = std::max(0, y - 1); yy <= std::min(22, y + 1); ++yy)
          for (int xx = std::max(0, x - 1); xx <= std::min(40, x + 1); ++xx) nearSolid |= solid.Get(xx, yy, 0) == 1;
        EXPECT_TRUE(nearSolid) << direction << " at " << x << "," << y;
      }
    EXPECT_GE(ends, 2) << direction;
    EXPECT_GT(shaded, 10) << direction;
  }
}

TEST(DirectionLine, EndsOnTheAreaForEveryDirectionAndNeverLeavesTheBuffer) {
  for (int direction = -180; direction <= 180; direction += 5) {
    Tile tile(31, 7, 1, true);
    tonal::TileView view = tile.View();
    // Rows 1 to 5 and columns 2 to 28 are allowed. The view still points into the full 31 x 7
    // tile, so a stray write lands in memory the test can inspect.
    view.bounds = {1, 2, 6, 29}; // a buffer smaller than the area
    DrawDirectionLine(view, GradientAngle(direction), 0, 31, 0, 7, 1);
    int lit = 0;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 31; ++x) {
        if (tile.Get(x, y, 0) != 1) continue;
        ++lit;
        EXPECT_TRUE(view.Contains(x, y)) << direction;
      }
    // The shortest case is a vertical line: from centre row 3 up to row 1, or down to row 5, is
    // three pixels.
    EXPECT_GE(lit, 3) << direction;
  }
}

TEST(ClipAlerts, AlertColoursAtWorkingDepth) {
  EXPECT_EQ(AlertComponentAtDepth(255, 1.0), 255);
  EXPECT_EQ(AlertComponentAtDepth(200, 1.0), 200);
  // Full 8-bit intensity must map to full 16-bit intensity, with nothing lost in scaling.
  EXPECT_EQ(AlertComponentAtDepth(255, kSixteenBitScale), 32768);
}

TEST(ClipAlerts, BlacksThenWhitesNeverBoth) {
  Tile tile(3, 1, 3, true);
  tile.Set(0, 0, 0, 0);
  tile.Set(1, 0, 0, 255), tile.Set(1, 0, 1, 255), tile.Set(1, 0, 2, 255);
  tile.Set(2, 0, 0, 100), tile.Set(2, 0, 1, 100), tile.Set(2, 0, 2, 100);
  // Red sits in the lowest byte of a packed colour and green in the next, so 255 + 256 x 255 is
  // yellow for the blacks and 255 is red for the whites.
  const ClipAlerts alerts = MakeClipAlerts(true, true, 255 + 256 * 255, 255, 1.0);
  ShowClipAlerts(alerts, false, k8, tile.View(), 0, 3, 0, 1);
  EXPECT_EQ(tile.Get(0, 0, 0), 255); // blacks: yellow
  EXPECT_EQ(tile.Get(0, 0, 1), 255);
  EXPECT_EQ(tile.Get(0, 0, 2), 0);
  EXPECT_EQ(tile.Get(1, 0, 0), 255); // whites: red
  EXPECT_EQ(tile.Get(1, 0, 1), 0);
  EXPECT_EQ(tile.Get(2, 0, 1), 100); // neither
}

TEST(ClipAlerts, GreyFormUsesAveragesAndIncludesTheTopStep) {
  Tile tile(3, 1, 1, true);
  tile.Set(0, 0, 0, 0);
  tile.Set(1, 0, 0, 254);
  tile.Set(2, 0, 0, 253);
  ShowClipAlerts(MakeClipAlerts(true, true, 255 + 256 * 255, 255, 1.0), true, k8, tile.View(), 0, 3, 0, 1);
  // One channel cannot hold a colour, so it gets the average of the three components: (255 + 255 +
  // 0) / 3 = 170 for the blacks and 255 / 3 = 85 for the whites. Value 254 already counts as
  // white, 253 does not.
  EXPECT_EQ(tile.Get(0, 0, 0), 170);
  EXPECT_EQ(tile.Get(1, 0, 0), 85);
  EXPECT_EQ(tile.Get(2, 0, 0), 253);
}

TEST(Divider, ZeroInTheMiddleColumn) {
  Tile tile(200, 3, 4, true);
  tile.Fill({7, 7, 7, 7});
  // The middle of 0 to 200 is column 100. Only the first three channels are cleared, so a fourth
  // one keeps its value.
  DrawSplitDivider(tile.View(), SplitMid(0, 200), 0, 3, 3);
  EXPECT_EQ(tile.Get(100, 2, 0), 0);
  EXPECT_EQ(tile.Get(100, 2, 3), 7);
  EXPECT_EQ(tile.Get(99, 2, 0), 7);
}

TEST(Dropper, InvertsTwentyEightPixelsAndLeavesThePickedOne) {
  Tile tile(40, 40, 3, true);
  tile.Fill({10, 20, 30});
  DrawDropperMarker(tile.View(), {20, 20}, 0, 40, 0, 40, 3, 255);
  int inverted = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) inverted += tile.Get(x, y, 0) == 245;
  // Four arms of seven pixels. Inverting 10 gives 255 - 10 = 245; the arm to the right ends at
  // column 27.
  EXPECT_EQ(inverted, 28);
  EXPECT_EQ(tile.Get(20, 20, 0), 10);
  EXPECT_EQ(tile.Get(27, 20, 2), 225);
  EXPECT_EQ(tile.Get(28, 20, 2), 30);
}

TEST(Dropper, ArmsAreCutAtTheArea) {
  Tile tile(40, 40, 1, true);
  tile.Fill({10});
  // The point (1, 38) has one pixel to its left and one below it inside the area, which shortens
  // those two arms.
  const PickedPoint p = PickedPointInArea(1, 38, 1, 1, 0, 40, 0, 40);
  DrawDropperMarker(tile.View(), p, 0, 40, 0, 40, 1, 255);
  int inverted = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) inverted += tile.Get(x, y, 0) == 245;
  EXPECT_EQ(inverted, 1 + 7 + 7 + 1); // one left, seven right, seven up, one down
  EXPECT_EQ(tile.Get(1, 38, 0), 10);
}

TEST(Dropper, PickedPointFollowsTheReductionAndIsClamped) {
  // At a reduction of 4, x becomes 25 and is held at the last column, 19; y becomes 12.5 and is
  // cut to 12.
  const PickedPoint p = PickedPointInArea(100, 50, 1, 4, 0, 20, 0, 100);
  EXPECT_EQ(p.x, 19);
  EXPECT_EQ(p.y, 12);
  const PickedPoint q = PickedPointInArea(100, 50, 1, 0, 0, 200, 0, 100); // no divide by a zero scale
  EXPECT_EQ(q.x, 100);
}

// A 1-row tile whose three channels hold the given numbers of pixels at value 0 and at 255.
Tile ChannelCounts(int r, int g, int b) {
  // The largest count sets the width, so bin 0 of a channel holds its own number and bin 255 the
  // rest: 10 of 40 pixels leave 30 at 255.
  Tile tile(std::max({r, g, b}), 1, 3, true);
  tile.Fill({255, 255, 255});
  for (int x = 0; x < r; ++x) tile.Set(x, 0, 0, 0);
  for (int x = 0; x < g; ++x) tile.Set(x, 0, 1, 0);
  for (int x = 0; x < b; ++x) tile.Set(x, 0, 2, 0);
  return tile;
}

// Each channel is scaled by the largest count seen so far, so the order red, green, blue matters.
// Red's largest bin is 30, which makes its 10 a bar of 50. Green raises the maximum to 40, and
// blue's 20 gives 75 although no blue bin is fuller.
TEST(Histogram, ThreeChannelsScaleByTheRunningMaximum) {
  Tile tile = ChannelCounts(10, 40, 20); // bin 0 counts 10, 40, 20 of 40 pixels
  const HistogramRequest request{ImageKind::RGB, 0, 1, 255, 16};
  const HistogramBars bars = CountHistogram(request, tile.View(), 0, tile.width, 0, 1);
  ASSERT_TRUE(bars.threeChannel);
  EXPECT_EQ(bars.height[0][255], 150); // red: 30 of its own maximum 30
  EXPECT_EQ(bars.height[0][0], 10 * 150 / 30);
  EXPECT_EQ(bars.height[1][0], 150);
  EXPECT_EQ(bars.height[2][0], 20 * 150 / 40); // blue: by the maximum over all three
}

TEST(Histogram, ScaleZeroDoesNotDivideAndCountsStartCleared) {
  Tile tile = ChannelCounts(3, 3, 3);
  // Scales 0 and 1 both leave the bars unzoomed, with the fullest at 150, and -2 zooms just as 2
  // does.
  for (int scale : {0, 1, -2, 2}) {
    const HistogramBars bars = CountHistogram({ImageKind::Grey, 0, scale, 255, 16}, tile.View(), 0, 3, 0, 1);
    EXPECT_FALSE(bars.threeChannel);
    if (std::abs(scale) <= 1) {
      EXPECT_EQ(bars.height[0][0], 150) << scale;
    } else {
      EXPECT_GT(bars.height[0][0], 150) << scale; // zoomed bars reach past the top row
    }
    EXPECT_EQ(bars.height[0][17], 0);
  }
}

TEST(Histogram, SixteenBitValuesReduceToTheTopBin) {
  Tile tile(2, 1, 1, false);
  tile.Set(0, 0, 0, 32768);
  // 128 is just under one 8-bit step at this depth, so it falls into bin 0.
  tile.Set(1, 0, 0, 128);
  const HistogramBars bars = CountHistogram({ImageKind::Grey, 1, 1, 255, 16}, tile.View(), 0, 2, 0, 1);
  EXPECT_EQ(bars.height[0][255], 150);
  EXPECT_EQ(bars.height[0][0], 150);
}

TEST(Histogram, WideBitmapStaysInsideTheBinsAndDrawsTheTopBinLast) {
  Tile tile(4, 1, 1, true);
  tile.Fill({255});
  RecordingPane pane;
  // 300 columns are more than the 256 bins, so columns cannot map to bins one to one; the last
  // column must still show bin 255.
  pane.bitmapWidth = 300;
  pane.bitmapHeight = 50;
  ShowHistogram({ImageKind::Grey, 0, 1, 255, 16}, tile.View(), 0, 4, 0, 1, pane);
  EXPECT_EQ(pane.started, 16);
  EXPECT_EQ(pane.ended, 16);
  EXPECT_TRUE(SameColor(pane.PixelAt(299, 1), RGBColor{0, 0, 0}));   // bin 255, full height
  EXPECT_TRUE(SameColor(pane.PixelAt(0, 49), RGBColor{140, 140, 140})); // bin 0, empty
}

// Choice 1 of an RGB image is drawn black; the other choices take a colour for their channel. Lab
// with choice 3 gets no bar, so its first column keeps the pane's blank white while the grey
// background is still painted elsewhere.
TEST(Histogram, OneChannelColoursPerKindAndChoice) {
  Tile tile(1, 1, 4, true);
  tile.Fill({0, 0, 0, 0});
  struct Case { ImageKind kind; int choice; bool drawn; RGBColor bar; };
  const Case cases[] = {
      {ImageKind::RGB, 1, true, {0, 0, 0}},     {ImageKind::RGB, 2, true, {128, 0, 0}},
      {ImageKind::RGB, 4, true, {0, 0, 128}},   {ImageKind::CMYK, 1, true, {0, 128, 200}},
      {ImageKind::CMYK, 3, true, {200, 200, 0}}, {ImageKind::Grey, 1, true, {0, 0, 0}},
      {ImageKind::Lab, 3, false, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    RecordingPane pane;
    pane.bitmapWidth = 165;
    pane.bitmapHeight = 50;
    ShowHistogram({c.kind, c.choice, 1, 255, 16}, tile.View(), 0, 1, 0, 1, pane);
    EXPECT_TRUE(SameColor(pane.PixelAt(0, 1), c.bar)) << int(c.kind) << " " << c.choice;
    EXPECT_TRUE(SameColor(pane.PixelAt(100, 0), RGBColor{140, 140, 140}));
  }
}

TEST(Histogram, ThreeChannelCMYKMixtures) {
  Tile tile(1, 1, 4, true);
  tile.Fill({0, 0, 255, 0}); // C and M in bin 0, Y in bin 255
  RecordingPane pane;
  pane.bitmapWidth = 256;
  pane.bitmapHeight = 10;
  ShowHistogram({ImageKind::CMYK, 0, 1, 255, 16}, tile.View(), 0, 1, 0, 1, pane);
  // The bitmap has one column per bin. Cyan and magenta bars overlap in bin 0 and are drawn in
  // their mixture, a blue, while yellow stands alone in bin 255 and keeps its own colour.
  EXPECT_TRUE(SameColor(pane.PixelAt(0, 1), RGBColor{50, 50, 255}));
  EXPECT_TRUE(SameColor(pane.PixelAt(255, 1), RGBColor{255, 255, 0}));
  EXPECT_TRUE(SameColor(pane.PixelAt(128, 0), RGBColor{140, 140, 140}));
}

TEST(Histogram, NoBitmapNoDrawing) {
  Tile tile(1, 1, 3, true);
  RecordingPane pane; // a build without a dialog answers 0 x 0
  ShowHistogram({ImageKind::RGB, 0, 1, 255, 16}, tile.View(), 0, 1, 0, 1, pane);
  // The pane's initial -1 shows that StartHistogram was never called for an empty bitmap.
  EXPECT_EQ(pane.started, -1);
}

} // namespace

// The Levels pixel pass on small in-memory tiles: the stage curve's figures, both depths, the
// split preview, the clipping alerts and the preview's pane steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Plugins/Levels/Source/LevelsPass.h"
#include "Plugins/TestKit/PassRunner.h"

namespace {

using testkit::Tile;
using levels::Block;
using levels::Range;

// Turns an 8-bit figure into its 16-bit counterpart, where full scale is 32768 and not 65535: 100
// becomes 12850.2 before any truncation.
constexpr double kScale16 = 32768.0 / 255.0;

// The value after one block alone, clamped as the pass stores it.
int32_t Stored(int32_t v, const Block& b, const Range& r) { return std::clamp(levels::Stage(v, b, r), 0, r.maxValInt); }

// The block initialisers below read dark, light, balance, so {0, 25, 128} is light 25 with a
// neutral balance.
struct StageCase {
  const char* what;
  Block block;
  int32_t in, out;
};

TEST(LevelsStage, WorkedFiguresAtEightBits) {
  const Range r = levels::RangeFor(true);
  const StageCase cases[] = {
      {"light 25", {0, 25, 128}, 232, 254},  {"light 25", {0, 25, 128}, 233, 255},
      {"light 25", {0, 25, 128}, 255, 255},  {"dark 25", {25, 0, 128}, 22, 0},
      {"dark 25", {25, 0, 128}, 24, 1},      {"dark 25", {25, 0, 128}, 255, 255},
      {"neutral", {0, 0, 128}, 77, 77},      {"balance 255", {0, 0, 255}, 0, 0},
  };
  // Going through Stored matters, because Stage alone may leave the range; the clamp is the
  // caller's work.
  for (const StageCase& c : cases) EXPECT_EQ(Stored(c.in, c.block, r), c.out) << c.what << " at " << c.in;
  // 234 and above reach 256 before the clamp.
  EXPECT_EQ(levels::Stage(234, {0, 25, 128}, r), 256);
}

// The curve is 2v - 255 with its negative part cut off: 127 would give -1 and is stored as 0, 128
// gives 1, 200 gives 145 and 255 stays 255. The loop covers each 8-bit value, so an off-by-one at
// the branch point shows.
TEST(LevelsStage, BalanceZeroBlacksTheLowerHalfAndStretchesTheUpper) {
  const Range r = levels::RangeFor(true);
  for (int32_t v = 0; v <= 255; ++v)
    EXPECT_EQ(Stored(v, {0, 0, 0}, r), v < 128 ? 0 : 2 * v - 255) << v;
}

// A 16-bit image must look like its 8-bit form: the same settings move every value to the same
// place, within the one-step rounding of the two depths.
TEST(LevelsStage, SixteenBitsFollowEightBits) {
  const Range r8 = levels::RangeFor(true), r16 = levels::RangeFor(false);
  EXPECT_EQ(r16.branchPoint, r16.top / 2);
  const int32_t settings[][3] = {{0, 0, 0}, {0, 0, 40}, {0, 0, 255}, {30, 0, 128}, {0, 30, 128}, {20, 40, 90}};
  for (const auto& s : settings) {
    const Block b8{double(s[0]), double(s[1]), s[2]};
    // Dark and light are amounts on the value axis and grow with the depth; the balance is a
    // slider position and keeps its 0 to 255 scale.
    const Block b16{s[0] * kScale16, s[1] * kScale16, s[2]};
    for (int32_t v = 0; v <= 255; ++v) {
      // The cast drops the fraction as a stored sample would: v = 1 scales to 128.5 and enters the
      // curve as 128. That loss and the pass's own rounding are why the comparison below allows
      // 1.5 steps.
      const double v16 = int32_t(v * kScale16);
      EXPECT_NEAR(Stored(int32_t(v16), b16, r16) / kScale16, Stored(v, b8, r8), 1.5)
          << "dark " << s[0] << " light " << s[1] << " balance " << s[2] << " at " << v;
    }
  }
}

constexpr auto Defaults = testkit::Defaults<Parameters>;

using Runner = testkit::PassRunner<Parameters, LevelsPassFunctions>;

// Tests that need another mode, filter case or pane size change the returned runner before calling
// Run.
Runner With(const Parameters& p, bool preview = false) {
  Runner run;
  run.params = p;
  run.preview = preview;
  return run;
}

TEST(LevelsPass, DefaultsLeaveEveryPixelAsItIs) { Runner::ExpectEveryModeUnchanged(37, 11, kAcceptedModes); }

// In CMYK the green block acts on plane 1 by position. With the luminance block neutral, planes 0,
// 2 and 3 must come out identical to the source.
TEST(LevelsPass, ChannelBlocksTouchOnlyTheirChannelAndNeverTheFourthPlane) {
  Parameters p = Defaults();
  p.greenBalance = 0;
  Tile src(16, 16, 4, true);
  src.FillPattern(255);
  Runner run = With(p);
  run.mode = plugInModeCMYKColor;
  const Tile dst = run.Run(src);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const int32_t g = src.Get(x, y, 1);
      EXPECT_EQ(dst.Get(x, y, 1), g < 128 ? 0 : 2 * g - 255);
      for (int32_t c : {0, 2, 3}) EXPECT_EQ(dst.Get(x, y, c), src.Get(x, y, c));
    }
}

// The 256-pixel ramp puts each 8-bit grey through the luminance block once. All three channels
// must land within one step of the bare curve, so no colour cast can appear.
TEST(LevelsPass, LuminanceBlockKeepsGreysGrey) {
  Parameters p = Defaults();
  p.luminanceDark = 20, p.luminanceLight = 10, p.luminanceBalance = 90;
  Tile src(256, 1, 3, true);
  for (int32_t x = 0; x < 256; ++x)
    for (int32_t c = 0; c < 3; ++c) src.Set(x, 0, c, x);
  const Tile dst = With(p).Run(src);
  const Block lum{20, 10, 90};
  for (int32_t x = 0; x < 256; ++x) {
    const int32_t expected = Stored(x, lum, levels::RangeFor(true));
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(dst.Get(x, 0, c), expected, 1) << x;
  }
}

// In this mode column x on the right shows source column x - 100 after processing, so column 150
// shows column 50. The same settings run without preview supply the fully processed reference.
TEST(LevelsPass, SplitModeFourShowsTheProcessedLeftHalfOnTheRight) {
  Parameters p = Defaults();
  p.previewMode = 4;
  p.redDark = 60;
  Tile src(200, 3, 3, true);
  src.FillPattern(255);
  const Tile dst = With(p, true).Run(src);
  testkit::ExpectSplitShowsTheProcessedLeftHalf(src, dst, With(p).Run(src), 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 101; x < 200; ++x) {
      EXPECT_EQ(dst.Get(x, y, 0), Stored(src.Get(x - 100, y, 0), {60, 0, 128}, levels::RangeFor(true))) << x;
      EXPECT_EQ(dst.Get(x, y, 1), src.Get(x - 100, y, 1)) << x;
    }
}

// Mode 2 processes the right half and mode 3 the left. Blue 10 lies below 128, so balance 0 turns
// it to 0 and a processed pixel is easy to tell from an untouched one.
TEST(LevelsPass, SplitModesTwoAndThreeProcessOneHalfInPlace) {
  for (int32_t mode : {2, 3}) {
    Parameters p = Defaults();
    p.previewMode = mode;
    p.blueBalance = 0;
    Tile src(10, 2, 3, true);
    src.Fill({10, 10, 10});
    const Tile dst = With(p, true).Run(src);
    for (int32_t x = 0; x < 10; ++x) {
      const bool processed = mode == 2 ? x >= 5 : x < 5;
      // The divider needs its own case for mode 3, where column 5 belongs to the unprocessed half
      // yet must still be 0.
      const int32_t expected = x == 5 ? 0 : processed ? 0 : 10; // column 5 is the divider
      EXPECT_EQ(dst.Get(x, 1, 2), expected) << "mode " << mode << " column " << x;
    }
  }
}

TEST(LevelsPass, DividerKeepsTheTransparencyOfALayer) {
  Parameters p = Defaults();
  p.previewMode = 2;
  Tile src(8, 2, 4, true);
  src.Fill({50, 60, 70, 200});
  Runner run = With(p, true);
  // With this filter case the fourth plane is the layer's transparency. The black divider at
  // column 4, half of 8, may overwrite colour only; a 0 in that plane would punch a see-through
  // line into the preview.
  run.filterCase = filterCaseEditableTransparencyNoSelection;
  const Tile dst = run.Run(src);
  EXPECT_EQ(dst.Get(4, 0, 0), 0);
  EXPECT_EQ(dst.Get(4, 0, 3), 200);
}

// The default threshold of 10 counts tenths of a percent: 1 % of 255 is 2.55 and 99 % is 252.45.
// So 2 and 253 are painted, while their neighbours 3 and 252 keep their values. The last check
// runs the same settings without preview, where the alerts must not reach the real image.
TEST(LevelsPass, AlertsPaintClippedPixelsInThePreviewOnly) {
  Parameters p = Defaults();
  p.blacksAlert = p.whitesAlert = 1;
  Tile src(4, 1, 3, true);
  // Output luminances 2, 3, 252 and 253 against the clips 2.55 and 252.45.
  const int32_t greys[] = {2, 3, 252, 253};
  for (int32_t x = 0; x < 4; ++x)
    for (int32_t c = 0; c < 3; ++c) src.Set(x, 0, c, greys[x]);
  const Tile dst = With(p, true).Run(src);
  const int32_t expected[4][3] = {{255, 255, 0}, {3, 3, 3}, {252, 252, 252}, {255, 0, 0}};
  for (int32_t x = 0; x < 4; ++x)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(dst.Get(x, 0, c), expected[x][c]) << x;
  EXPECT_EQ(With(p).Run(src).bytes, src.bytes);
}

TEST(LevelsPass, WhitesAlertWinsWhereBothMatch) {
  Parameters p = Defaults();
  p.blacksAlert = p.whitesAlert = 1;
  p.alertThreshold = 999; // clips at 99.9 % and 0.1 %: every pixel matches both
  Tile src(3, 1, 3, false);
  src.Fill({1000, 20000, 32768});
  Runner run = With(p, true);
  run.mode = plugInModeRGB48;
  const Tile dst = run.Run(src);
  EXPECT_EQ(dst.Get(0, 0, 0), int32_t(255 * kScale16));
  // Red is full in both alert colours, so only this green 0 proves that the whites colour was the
  // one painted.
  EXPECT_EQ(dst.Get(0, 0, 1), 0);
}

// All 400 pixels are black, so only the first column may carry a bar. The pane is 170 wide, which
// leaves columns 165 to 169 as the blank strip.
TEST(LevelsPass, HistogramLeavesTheLastFiveColumnsBlank) {
  Parameters p = Defaults();
  p.histogramChannel = 1; // one black luminance histogram
  Tile src(20, 20, 3, true);
  src.Fill({0, 0, 0});
  Runner run = With(p, true);
  run.pane.bitmapWidth = 170;
  run.pane.bitmapHeight = 50;
  run.Run(src);
  EXPECT_EQ(run.pane.started, ctlHistogram);
  // The same control has to be both opened and closed, so a pane left open would fail here.
  EXPECT_EQ(run.pane.ended, ctlHistogram);
  EXPECT_TRUE(testkit::SameColor(run.pane.PixelAt(0, 1), {0, 0, 0}));   // bin 0 holds every pixel
  EXPECT_TRUE(testkit::SameColor(run.pane.PixelAt(1, 1), {140, 140, 140}));
  for (int32_t x = 165; x < 170; ++x) EXPECT_TRUE(testkit::SameColor(run.pane.PixelAt(x, 0), {255, 255, 255}));
}

// The readout shows the output, not the source: red 100 with light 255 becomes 200. The cross
// reaches seven pixels from the pick, so column 3 is inverted to 105 and column 2 keeps 150, while
// the centre shows its processed value uninverted.
TEST(LevelsPass, DropperReadsOutThePickAndMarksIt) {
  Parameters p = Defaults();
  p.dropper.x = 10, p.dropper.y = 10, p.dropper.set = 1, p.dropper.shown = 1;
  p.redLight = 255;
  Tile src(21, 21, 3, true);
  src.Fill({100, 150, 200});
  Runner run = With(p, true);
  const Tile dst = run.Run(src);
  EXPECT_EQ(run.pane.texts[200], "R: 200");
  EXPECT_EQ(run.readout[0], 200);
  EXPECT_EQ(dst.Get(10, 10, 0), 200);     // the picked pixel itself
  EXPECT_EQ(dst.Get(3, 10, 1), 255 - 150); // an arm of the cross, inverted
  EXPECT_EQ(dst.Get(2, 10, 1), 150);
}

} // namespace

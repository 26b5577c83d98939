/*
 * Runs the exposure pass on small synthetic tiles and checks the resulting pixels, with no dialog
 * involved. A Runner holds the parameters, mode, preview flag and scale; Run sends a source tile
 * through ExposurePassFunctions and returns the result, while slots, read-out, progress and pane
 * texts stay on the runner for later checks. Many expected values are worked by hand beside the
 * case. Several tests run once as preview and once as applied image, because masks, alerts and row
 * reports belong to the preview alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Exposure/Source/ExposurePass.h"

using testkit::Tile;

namespace {

constexpr auto Defaults = testkit::Defaults<Parameters>;

using Runner = testkit::PassRunner<Parameters, ExposurePassFunctions>;

// Neutral settings must return the source through both the plain pass and the range pass, with the
// dynamics term switched on or off. Any rounding drift in a depth conversion would show here
// first.
TEST(ExposurePass, DefaultsLeaveEveryModeUnchanged) {
  for (bool preserveDynamics : {false, true})
    for (bool ranges : {false, true}) {
      SCOPED_TRACE(testing::Message() << "dynamics " << preserveDynamics << " ranges " << ranges);
      Runner::ExpectEveryModeUnchanged(37, 23, kAcceptedModes, [&](Runner& run) {
        run.params.preserveDynamics = preserveDynamics;
        run.params.useColorRange = ranges;
        run.params.useBrightnessRange = ranges;
        run.params.target = 128;
      });
    }
}

// One flat input value and the value it must become. A flat tile is enough because the exposure
// change depends on the pixel alone, not on its position.
struct FigureCase {
  const char* what;
  int mode;
  int32_t exposure;
  // True leaves the dynamics term out, so the cases labelled "dynamics" are the ones with false
  // here.
  bool preserveDynamics;
  bool colorRange;      // the range pass with every hue inside
  bool brightnessRange; // 0..255, target 0
  int32_t value;
  int32_t expected;
};

TEST(ExposurePass, WorkedFigures) {
  // The same formula serves 16-bit images with 32768 as the maximum: 16448 + 60 x 16448 x 16320 /
  // 3276800 = 21363.1, and the dynamics term adds 16320 x 0.1 = 1632, giving 22995.
  const FigureCase cases[] = {
      // E' = 60: 128 + 60 x 128 x 127 / 25500 = 166.25; without preserve-dynamics + 127 x 0.1.
      {"+1 RGB", plugInModeRGBColor, 100, true, false, false, 128, 166},
      {"+1 RGB dynamics", plugInModeRGBColor, 100, false, false, false, 128, 179},
      {"+1 grey", plugInModeGrayScale, 100, true, false, false, 128, 166},
      {"+1 grey dynamics", plugInModeGrayScale, 100, false, false, false, 128, 179},
      {"+1 Lab", plugInModeLabColor, 100, false, false, false, 128, 179},
      {"+1 grey 16", plugInModeGray16, 100, true, false, false, 16448, 21363},
      {"+1 grey 16 dynamics", plugInModeGray16, 100, false, false, false, 16448, 22995},
      // E' = -50, A = 50/600: 96.13, and 0.5 A (Y + Y^3/M^2) = 6.68 further down.
      {"-1 RGB", plugInModeRGBColor, -100, true, false, false, 128, 96},
      {"-1 RGB dynamics", plugInModeRGBColor, -100, false, false, false, 128, 89},
      {"-1 grey dynamics", plugInModeGrayScale, -100, false, false, false, 128, 89},
      // The range pass: r = 127/256 and a = g Y; its dynamics term (M - Y) A r is added.
      {"-1 range", plugInModeRGBColor, -100, true, true, false, 128, 96},
      {"-1 range dynamics", plugInModeRGBColor, -100, false, true, false, 128, 102},
      // Dk 0, Lt 255, Tg 0: r = 127/256, change 0.6 (255 - 128), plus (M - Y) A r.
      {"+1 brightness range", plugInModeRGBColor, 100, true, false, true, 128, 166},
      {"+1 brightness range dynamics", plugInModeRGBColor, 100, false, false, true, 128, 172},
      {"+1 grey brightness range dynamics", plugInModeGrayScale, 100, false, false, true, 128, 172},
  };
  for (const FigureCase& c : cases) {
    const bool colour = c.mode == plugInModeRGBColor || c.mode == plugInModeLabColor;
    // Only the Gray16 case gets a 16-bit tile; the last argument is the eight-bit flag.
    Tile src(3, 2, colour ? 3 : 1, c.mode != plugInModeGray16);
    if (colour)
      src.Fill({c.value, c.value, c.value});
    else
      src.Fill({c.value});
    Runner run;
    run.mode = c.mode;
    run.params.exposure = c.exposure;
    run.params.preserveDynamics = c.preserveDynamics;
    run.params.useColorRange = c.colorRange;
    run.params.useBrightnessRange = c.brightnessRange;
    const Tile dst = run.Run(src);
    // Reads the last pixel of the last row, so a pass that stops a row or column early fails as
    // well.
    EXPECT_EQ(dst.Get(2, 1, 0), c.expected) << c.what;
    const int32_t others = c.mode == plugInModeLabColor ? c.value : c.expected; // Lab's a and b stay
    for (int ch = 1; ch < src.planes; ++ch) EXPECT_EQ(dst.Get(2, 1, ch), others) << c.what;
  }
}

// One grey row through the pass; answers the row.
std::vector<int32_t> GreyRow(std::initializer_list<int32_t> values, Runner& run, int mode = plugInModeGrayScale) {
  // Builds an 8-bit, one-plane tile one row high. The mode set below stays on the caller's runner,
  // so a test that goes on to a colour tile with the same runner must set the mode again.
  Tile src(int32_t(values.size()), 1, 1, true);
  int32_t x = 0;
  for (int32_t v : values) src.Set(x++, 0, 0, v);
  run.mode = mode;
  const Tile dst = run.Run(src);
  std::vector<int32_t> row;
  for (x = 0; x < src.width; ++x) row.push_back(dst.Get(x, 0, 0));
  return row;
}

TEST(ExposurePass, ShadowDepthMovesTheBlackPointAndKeepsWhite) {
  Runner run;
  run.params.shadowDepth = 20; // 20 -> 0, 100 -> 100 - 155 x 20 / 235 = 86.8
  // The shift is (255 - v) x 20 / 235, which is zero at 255, so white stays put. Black would land
  // at -21.7 and is clipped to 0.
  EXPECT_EQ(GreyRow({20, 100, 255, 0}, run), (std::vector<int32_t>{0, 87, 255, 0}));

  Runner lift;
  lift.params.shadowDepth = -100; // 0 -> 255 x 100 / 355 = 71.8
  EXPECT_EQ(GreyRow({0, 255}, lift), (std::vector<int32_t>{72, 255}));

  Runner offset;
  offset.params.offset = 10;
  // The offset is a plain addition with clipping: 100 becomes 110, while 250 would reach 260 and
  // stops at 255.
  EXPECT_EQ(GreyRow({100, 250}, offset), (std::vector<int32_t>{110, 255}));
}

TEST(ExposurePass, ShadowDepthAtWhiteOrBeyondStaysFinite) {
  // The black-point formula divides by 255 - depth, which is 0 at 255 and negative beyond. The
  // pass must still give finite pixels: white stays 255 and everything darker goes to black.
  for (int32_t depth : {255, 256, 100000}) {
    for (bool ranges : {false, true}) {
      Runner run;
      run.params.shadowDepth = depth;
      run.params.useBrightnessRange = ranges;
      run.params.useColorRange = ranges;
      EXPECT_EQ(GreyRow({0, 100, 255}, run), (std::vector<int32_t>{0, 0, 255})) << depth;

      Tile src(2, 1, 3, true);
      src.Fill({100, 120, 140});
      run.mode = plugInModeRGBColor;
      const Tile dst = run.Run(src);
      // Colour pixels may keep one level of rounding, so up to 1 is accepted instead of exact
      // black.
      for (int c = 0; c < 3; ++c) EXPECT_LE(dst.Get(0, 0, c), 1) << depth << " ranges " << ranges;
    }
  }
}

// The zone is a pointer to member, so one table can drive different parameters through the same
// loop.
struct ZoneCase {
  int32_t Parameters::*zone;
  int32_t value;
  int32_t expected;
};

TEST(ExposurePass, ZonesActAroundTheirAnchors) {
  // With exposure 0 each zone amount counts 0.6 x its value at its anchor, nothing at the others.
  const ZoneCase cases[] = {
      {&Parameters::blacks, 0, 0},        {&Parameters::blacks, 30, 38},     {&Parameters::blacks, 128, 128},
      {&Parameters::midtones, 128, 166},  {&Parameters::midtones, 30, 30},   {&Parameters::midtones, 240, 240},
      {&Parameters::highlights, 230, 237}, {&Parameters::highlights, 128, 128}, {&Parameters::lights, 200, 226},
      {&Parameters::darks, 60, 88},
  };
  // Lights at 200 get the full amount: 200 + 60 x 200 x 55 / 25500 = 225.9, so 226. The expected
  // 38 and 237 for blacks at 30 and highlights at 230 fit half of that amount, as those values lie
  // away from the anchor.
  for (const ZoneCase& c : cases) {
    Runner run;
    run.params.*c.zone = 100;
    EXPECT_EQ(GreyRow({c.value}, run)[0], c.expected) << c.value;
  }
}

TEST(ExposurePass, SaturationScalesTheColourDifferences) {
  Tile src(2, 1, 3, true);
  // One coloured and one neutral pixel: the first shows the scaling, the second must not pick up a
  // tint from it.
  src.Set(0, 0, 0, 200), src.Set(0, 0, 1, 100), src.Set(0, 0, 2, 50);
  src.Set(1, 0, 0, 128), src.Set(1, 0, 1, 128), src.Set(1, 0, 2, 128);
  Runner grey;
  // At -100 the differences vanish and all three channels fall on the luminance: 0.299 x 200 +
  // 0.587 x 100 + 0.114 x 50 = 124.2.
  grey.params.saturation = -100;
  const Tile flat = grey.Run(src);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(flat.Get(0, 0, c), 124) << c; // Y = 124.2

  Runner more;
  more.params.saturation = 50;
  const Tile vivid = more.Run(src);
  // 150 is the source's own red-to-blue distance, 200 - 50, so anything larger shows that the
  // differences grew.
  EXPECT_GT(vivid.Get(0, 0, 0) - vivid.Get(0, 0, 2), 150);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(vivid.Get(1, 0, c), 128) << "a neutral pixel stays neutral";

  // A grey image has no colour differences to scale.
  Runner onGrey;
  onGrey.params.saturation = 80;
  EXPECT_EQ(GreyRow({40, 200}, onGrey), (std::vector<int32_t>{40, 200}));
}

TEST(ExposurePass, BrightnessRangeLimitsTheChangeAndMasksOnlyThePreview) {
  for (bool preview : {false, true}) {
    Runner run;
    run.preview = preview;
    run.params.exposure = 100;
    run.params.useBrightnessRange = 1;
    run.params.darkLimit = 50, run.params.lightLimit = 150, run.params.target = 100;
    run.params.maskOutOfRange = 1;
    // At the target r = 50/51 and the change 0.6 x 50: 100 + 30 x 0.98 = 129.4.
    const int32_t maskAverage = (200 + 0 + 64) / 3;
    // 30 and 200 lie outside the limits 50..150. A grey preview shows them as the average of the
    // mask colour, (200 + 0 + 64) / 3 = 88, while the applied image keeps them as they were.
    const std::vector<int32_t> expected = preview ? std::vector<int32_t>{maskAverage, 129, maskAverage}
                                                  : std::vector<int32_t>{30, 129, 200};
    EXPECT_EQ(GreyRow({30, 100, 200}, run), expected) << preview;

    Tile src(2, 1, 3, true);
    src.Fill({30, 30, 30});
    src.Set(1, 0, 0, 100), src.Set(1, 0, 1, 100), src.Set(1, 0, 2, 100);
    // GreyRow left the runner in grey mode, so the colour mode is set again. In colour the mask
    // shows its own channels, 200 and 64, instead of the average.
    run.mode = plugInModeRGBColor;
    const Tile dst = run.Run(src);
    EXPECT_EQ(dst.Get(1, 0, 1), 129);
    EXPECT_EQ(dst.Get(0, 0, 0), preview ? 200 : 30);
    EXPECT_EQ(dst.Get(0, 0, 2), preview ? 64 : 30);
  }
}

TEST(ExposurePass, RangeOutOfOrderIsReadAsTheDialogShowsIt) {
  Tile src(64, 8, 3, true);
  src.FillPattern(255);
  // Exposure, offset, shadow depth and the dynamics term are all active, so a difference in how
  // the limits are read would reach the pixels by several routes. The answer is the raw bytes,
  // compared without tolerance.
  const auto run = [&](int32_t dark, int32_t light, int32_t target) {
    Runner r;
    r.params.exposure = 150;
    r.params.offset = 12;
    r.params.shadowDepth = 10;
    r.params.preserveDynamics = 0;
    r.params.useBrightnessRange = 1;
    r.params.darkLimit = dark, r.params.lightLimit = light, r.params.target = target;
    return r.Run(src).bytes;
  };
  // Targets one past the light limit (a zero divisor) and beyond it, or below the dark limit.
  EXPECT_EQ(run(50, 150, 151), run(50, 150, 150));
  EXPECT_EQ(run(50, 150, 255), run(50, 150, 150));
  EXPECT_EQ(run(50, 150, 0), run(50, 150, 50));
  // Guards the equalities above: they would also hold if the range pass changed nothing at all.
  EXPECT_NE(run(50, 150, 150), src.bytes);
  // Crossed limits leave no pixel inside.
  EXPECT_EQ(run(200, 100, 150), src.bytes);
}

// Two pixels: pure red (hue 0) and a blue.
Tile RedAndBlue() {
  Tile src(2, 1, 3, true);
  src.Set(0, 0, 0, 200), src.Set(0, 0, 1, 20), src.Set(0, 0, 2, 20);
  src.Set(1, 0, 0, 20), src.Set(1, 0, 1, 20), src.Set(1, 0, 2, 200);
  return src;
}

// The mask is switched on in every hue run, but it only shows when preview is true, so the same
// settings serve both kinds of run.
Runner HueRun(int32_t from, int32_t to, bool preview) {
  Runner run;
  run.preview = preview;
  run.params.exposure = 100;
  run.params.useColorRange = 1;
  run.params.maskOutOfRange = 1;
  run.params.fromColor = from;
  run.params.toColor = to;
  return run;
}

TEST(ExposurePass, HueRangeWeightsItsEdges) {
  // Slider values 0 and 255 both map to hue position 128. Ends that coincide stand for the whole
  // circle, which is why nothing is left outside in the first run.
  const Tile src = RedAndBlue();
  // Every hue inside with weight 1: the change in full.
  Runner whole = HueRun(0, 255, false);
  const Tile full = whole.Run(src);
  ASSERT_GT(full.Get(0, 0, 0), 200);

  // Ends at positions 10 and 245 around red: red lies 10 into the 58.75-wide ramp.
  for (bool preview : {false, true}) {
    // Slider 118 lies at position 128 - 118 = 10, and 138 at -10 + 255 = 245. The ramp of 58.75 is
    // a quarter of the 235 between them.
    Runner run = HueRun(118, 138, preview);
    const Tile dst = run.Run(src);
    // About 0.17, so red receives roughly a sixth of the full change. The tolerance of 1.0 below
    // is needed because the full result it is compared with has already been rounded.
    const double weight = 10 / 58.75;
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(dst.Get(0, 0, c), src.Get(0, 0, c) + weight * (full.Get(0, 0, c) - src.Get(0, 0, c)), 1.0) << c;
    // Blue is outside: masked in the preview, left alone in the applied image.
    EXPECT_EQ(dst.Get(1, 0, 0), preview ? 200 : 20);
    EXPECT_EQ(dst.Get(1, 0, 1), preview ? 0 : 20);
    EXPECT_EQ(dst.Get(1, 0, 2), preview ? 64 : 200);
  }
}

TEST(ExposurePass, HueRangeStartIsOutsideOnlyWhenTheRangeSpansTheMiddle) {
  Tile src(2, 1, 3, true);
  src.Fill({200, 20, 20}); // pure red: hue position 0
  src.Set(1, 0, 0, 90), src.Set(1, 0, 1, 90), src.Set(1, 0, 2, 90); // grey: hue 0 too
  // From 128 is position 0. To 200 (position 183) spans the middle: position 0 is outside.
  Runner spanning = HueRun(128, 200, true);
  const Tile masked = spanning.Run(src);
  // The sources have green 20 and 90, so a green of 0 can only be the mask colour.
  for (int x = 0; x < 2; ++x) EXPECT_EQ(masked.Get(x, 0, 1), 0) << x;
  EXPECT_EQ(masked.Get(0, 0, 2), 64);
  // To 100 (position 28): the start is inside with weight 0, unchanged and not masked.
  Runner narrow = HueRun(128, 100, true);
  // Comparing all bytes covers both conditions at once: a weight above 0 would change the pixels,
  // and a mask would replace them.
  EXPECT_EQ(narrow.Run(src).bytes, src.bytes);
}

TEST(ExposurePass, LabAndCMYKKeepTheirOtherChannels) {
  // Several settings act together here, so each has a chance to leak from the lightness into the
  // two colour channels.
  Runner l;
  l.params.exposure = 120;
  l.params.darks = -40;
  l.params.useBrightnessRange = 1;
  l.params.target = 90;
  l.ExpectLabKeepsItsColourChannels();

  Tile cmyk(1, 1, 5, false);
  // Three equal inks of 16448, then black and a fifth, transparency plane. The inks must move as a
  // 16-bit grey does, to 21363, while 9000 and 777 pass through untouched.
  cmyk.Fill({16448, 16448, 16448, 9000, 777});
  Runner c;
  c.mode = plugInModeCMYK64;
  c.filterCase = filterCaseEditableTransparencyNoSelection;
  c.params.exposure = 100;
  const Tile cmykOut = c.Run(cmyk);
  for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(cmykOut.Get(0, 0, ch), 21363) << ch;
  EXPECT_EQ(cmykOut.Get(0, 0, 3), 9000);
  EXPECT_EQ(cmykOut.Get(0, 0, 4), 777);
}

TEST(ExposurePass, NoiseDrawsOncePerPixelAndStaysSmall) {
  Runner run;
  run.ExpectNoiseWithin(3, 1); // at most 150 x 0.001 of a step
}

TEST(ExposurePass, PreviewReportsEachRowAndTheApplyPassNone) {
  Tile src(10, 7, 3, true);
  src.FillPattern(255);
  for (bool preview : {false, true}) {
    Runner run;
    run.preview = preview;
    run.params.exposure = 50;
    run.Run(src);
    // Seven rows give seven reports in the preview. The apply pass must leave the count at 0.
    EXPECT_EQ(run.progress.rows, preview ? 7 : 0);
  }
}

// Even when the preview shows the source instead of the processed image, the histogram still has
// to be drawn, so the tile cannot simply be copied and left at that.
TEST(ExposurePass, SourceOnlyPreviewStillDrawsTheHistogram) {
  Runner::ExpectSourceOnlyPreviewsUnchanged([](Runner& run) { run.params.exposure = 70; }, ctlHistogram);
}

TEST(ExposurePass, SplitModeFourShowsTheProcessedLeftHalfOnTheRight) {
  // Left half dark (outside the brightness range), right half mid grey (inside).
  Tile src(200, 3, 3, true);
  // The left half holds 20 in columns 0..49 and 128 in columns 50..99; the right half is 140
  // throughout. With three distinct values each output column tells which source pixel it came
  // from.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 200; ++x)
      for (int c = 0; c < 3; ++c) src.Set(x, y, c, x < 50 ? 20 : x < 100 ? 128 : 140);
  Runner run;
  run.preview = true;
  run.params.previewMode = 4;
  run.params.exposure = 100;
  run.params.useBrightnessRange = 1;
  run.params.darkLimit = 50, run.params.lightLimit = 255, run.params.target = 128;
  const Tile dst = run.Run(src);
  for (int y = 0; y < 3; ++y) {
    // The left half must show the plain source. On the right, column x shows the processed pixel
    // from column x - 100, so 101..149 correspond to 1..49 and 150..199 to 50..99.
    for (int x = 0; x < 100; ++x) EXPECT_EQ(dst.Get(x, y, 1), src.Get(x, y, 1)) << x;
    EXPECT_EQ(dst.Get(100, y, 0), 0); // divider
    // Out-of-range pixels of the processed half show their own source, not the right half's.
    for (int x = 101; x < 150; ++x) EXPECT_EQ(dst.Get(x, y, 1), 20) << x;
    // A result above 140 rules out both source values, 128 and 140, so these pixels must have been
    // processed.
    for (int x = 150; x < 200; ++x) EXPECT_GT(dst.Get(x, y, 1), 140) << x;
  }
}

TEST(ExposurePass, AlertsAppearInThePreviewOnly) {
  for (int mode : {plugInModeRGBColor, plugInModeLabColor}) {
    Tile src(2, 1, 3, true);
    // One white and one black pixel, the extremes that set off the two alerts.
    src.Fill({255, 255, 255});
    src.Set(1, 0, 0, 0), src.Set(1, 0, 1, 0), src.Set(1, 0, 2, 0);
    for (bool preview : {false, true}) {
      Runner run;
      run.mode = mode;
      run.preview = preview;
      run.params.blacksAlert = run.params.whitesAlert = 1;
      const Tile dst = run.Run(src);
      if (!preview) {
        // The applied image must keep its bytes even with both alerts switched on.
        EXPECT_EQ(dst.bytes, src.bytes);
      } else if (mode == plugInModeRGBColor) {
        EXPECT_EQ(dst.Get(0, 0, 1), 0);   // whites (255, 0, 0)
        EXPECT_EQ(dst.Get(1, 0, 0), 255); // blacks (255, 255, 0)
        EXPECT_EQ(dst.Get(1, 0, 2), 0);
      } else {
        // Lab takes the grey form: the lightness against the colours' averages.
        EXPECT_EQ(dst.Get(0, 0, 0), 85);
        // The blacks colour averages (255 + 255 + 0) / 3 = 170, as the whites colour gives 85 just
        // above.
        EXPECT_EQ(dst.Get(1, 0, 0), 170);
        // The colour channel keeps its source value, since the alert replaces the lightness only.
        EXPECT_EQ(dst.Get(0, 0, 1), 255);
      }
    }
  }
}

TEST(ExposurePass, DropperFillsTheReadoutAndItsSlots) {
  Tile src(50, 50, 4, true);
  // The tile is uniform, so any pixel clear of the marker shows what the processed colour is
  // without it.
  src.Fill({100, 150, 200, 90});
  for (bool graduated : {false, true}) {
    Runner run;
    run.preview = true;
    run.filterCase = filterCaseEditableTransparencyNoSelection;
    // The dropper point is stored in image coordinates; at scale 2, (40, 20) becomes (20, 10) in
    // the tile.
    run.params.dropper.x = 40, run.params.dropper.y = 20, run.params.dropper.set = 1, run.params.dropper.shown = 1;
    run.scale = 2; // the point lands on (20, 10)
    run.params.exposure = 30;
    run.params.useGraduated = graduated;
    run.params.showDirection = 0;
    const Tile dst = run.Run(src);
    EXPECT_EQ(run.readout[0], dst.Get(20, 10, 0));
    EXPECT_EQ(run.pane.texts[200], "R: " + std::to_string(dst.Get(20, 10, 0)));
    EXPECT_EQ(run.slots[200], dst.Get(20, 10, 0));
    EXPECT_EQ(run.slots[202], dst.Get(20, 10, 2));
    // The slot holds a whole number, so the luminance read-out is truncated for the comparison,
    // not rounded.
    EXPECT_EQ(run.slots[207], int32_t(run.readout[3]));
    if (!graduated) {
      // Pixel (21, 10) is one to the right of the point and is inverted by the marker. Its
      // unmarked value is taken from (40, 40), far enough away to be untouched.
      EXPECT_EQ(dst.Get(21, 10, 0), 255 - dst.Get(40, 40, 0)); // the marker's arm
    }
    // With the graduated effect off the marker inverts the transparency too.
    EXPECT_EQ(dst.Get(21, 10, 3), graduated ? 90 : 255 - 90);
  }
}

TEST(ExposurePass, GraduatedPhotoModeFollowsTheSignOfTheExposure) {
  // Grey 200 raised by an offset of 50; direction 90: position x / W, weight p + 0.2.
  Tile src(100, 1, 1, true);
  src.Fill({200});
  // -1 chooses the darkening rule while lowering 200 by only a fraction of a level, which the
  // tolerance of 1.0 absorbs. Zero counts as brightening.
  for (int32_t exposure : {-1, 0}) {
    Runner run;
    run.mode = plugInModeGrayScale;
    run.params.exposure = exposure;
    run.params.offset = 50;
    run.params.useGraduated = 1;
    run.params.gradDirection = 90;
    run.params.gradContrast = 0;
    const Tile dst = run.Run(src);
    // Darkening weighs by (M - o)/M, brightening by o/M.
    const double photo = exposure < 0 ? 55.0 / 255 : 200.0 / 255;
    for (int x : {0, 40, 99}) {
      // At x = 40 the position weight is 0.4 + 0.2 = 0.6. Brightening gives 0.6 x 200 / 255 =
      // 0.47, so 223.5; darkening gives 0.6 x 55 / 255 = 0.13, so 206.5.
      const double t = std::clamp((x / 100.0 + 0.2) * photo, 0.0, 1.0);
      EXPECT_NEAR(dst.Get(x, 0, 0), 200 + 50 * t, 1.0) << exposure << " at " << x;
    }
  }
}

TEST(ExposurePass, TileDataKindsAndMask) {
  testkit::ExpectImageModeFlags<Parameters>(tonal::SetImageModeFlags<Parameters>);
  for (const testkit::ModeFlagsCase& c : testkit::kModeFlagsCases) {
    Parameters p{};
    // Zeroed slots are enough for this loop, which looks only at the mode flags.
    int32_t slots[256] = {};
    const TileData d = MakeTileData(c.mode, p, slots, true, 3, 1.0);
    EXPECT_EQ(d.isGreyLike, c.greyLike) << c.mode;
    EXPECT_EQ(d.isLab, c.lab) << c.mode;
  }
  Parameters p = Defaults();
  int32_t slots[256] = {};
  FillControlSlots(p, slots);
  // The mask colour is packed with red in the low byte, green above it and blue in the third: red
  // 200, green 0, blue 64.
  EXPECT_EQ(slots[slot::maskColor], 200 + 64 * 65536);
  const TileData eight = MakeTileData(plugInModeRGBColor, p, slots, true, 3, 1.0);
  EXPECT_EQ(eight.maskValue[0], 200);
  EXPECT_EQ(eight.maskValue[2], 64);
  // The fourth entry is the integer average, (200 + 0 + 64) / 3 = 88, the value grey previews
  // show.
  EXPECT_EQ(eight.maskValue[3], 88);
  // The default hue range: both ends at position 128 s.
  EXPECT_EQ(eight.rangeFrom, 128);
  EXPECT_EQ(eight.rangeTo, 128);
  const TileData sixteen = MakeTileData(plugInModeRGB48, p, slots, false, 6, tonal::kSixteenBitScale);
  EXPECT_EQ(sixteen.maxValue, 32768);
  // Scaled values are truncated, not rounded: with a scale near 128.5, position 128 becomes 16448
  // and mask red 200 becomes 25700.
  EXPECT_EQ(sixteen.rangeFrom, int32_t(128 * tonal::kSixteenBitScale));
  EXPECT_EQ(sixteen.maskValue[0], int32_t(200 * tonal::kSixteenBitScale));
  p.toColor = 129; // -128.5 + 32768 truncated
  // MakeTileData takes the parameters and the slots together, so the slots are filled again after
  // the change to keep the two in step.
  FillControlSlots(p, slots);
  EXPECT_EQ(MakeTileData(plugInModeRGB48, p, slots, false, 6, tonal::kSixteenBitScale).rangeTo, 32639);
}

TEST(ExposurePass, IgnoredScriptKeysFollowTheirSwitches) {
  // Pairs each script key with the flag that makes it count; while that flag is off the key is
  // reported as ignored. A null pointer marks a key that has no such switch.
  const testkit::IgnoredKeyCase<Parameters> cases[] = {
      {"DkLm", &Parameters::useBrightnessRange}, {"LtLm", &Parameters::useBrightnessRange},
      {"Targ", &Parameters::useBrightnessRange}, {"FrCl", &Parameters::useColorRange},
      {"ToCl", &Parameters::useColorRange},      {"Soft", &Parameters::useColorRange},
      {"GRDi", &Parameters::useGraduated},       {"GRDs", &Parameters::useGraduated},
      {"GRDm", &Parameters::useGraduated},       {"GRDc", &Parameters::useGraduated},
      {"GRDp", &Parameters::useGraduated},       {"ExSt", nullptr},
      {"Expr", nullptr},                         {"UTrg", nullptr},
      {"Colr", nullptr},                         {"GRDu", nullptr},
      {"HsAP", nullptr},                         {"Shad", nullptr}};
  testkit::ExpectIgnoredKeysFollowTheirSwitches<Parameters>(cases);
}

} // namespace

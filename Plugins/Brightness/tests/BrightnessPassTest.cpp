/*
 * Runs the brightness pass on small synthetic tiles and compares the output samples with figures
 * worked out by hand or with the TestKit's shared expectations. A test sets the runner's
 * parameters, image mode and preview state first, then calls Run, which returns the destination
 * tile. Preview tests also look at what the pass left in the runner's pane and read-out. Where a
 * shared helper builds the runner itself, the test passes a callback that sets the parameters.
 */
#include <gtest/gtest.h>

#include "Plugins/Brightness/Source/BrightnessPass.h"
#include "Plugins/TestKit/ClipAlertEdges.h"
#include "Plugins/TestKit/PassRunner.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, BrightnessPassFunctions>;

TEST(BrightnessPass, DefaultsLeaveEveryModeUnchanged) { Runner::ExpectEveryModeUnchanged(37, 23, kAcceptedModes); }

TEST(BrightnessPass, WorkedFigureFullBrightnessOnMidGrey) {
  // Y = 127.5, g = 0.9, Y' = 242.25, k = 2: (128 + 127 x 0.9) x 2 - 242.25 = 242.35.
  Tile src(2, 2, 3, true);
  src.Fill({128, 128, 128});
  Runner run;
  run.params.brightness = 100;
  run.params.preserveColors = 100;
  Tile dst = run.Run(src);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(dst.Get(1, 1, c), 242) << c;
}

TEST(BrightnessPass, OffsetOnSixteenBitAddsItsScaledSteps) {
  Tile src(3, 1, 3, false);
  src.Fill({1000, 20000, 32000});
  Runner run;
  run.mode = plugInModeRGB48;
  run.params.offset = 10;
  const Tile dst = run.Run(src);
  // Sixteen-bit samples end at 32768, so ten 8-bit steps come to 1285.02: 1000 becomes 2285 and
  // 20000 becomes 21285, while 32000 would reach 33285 and stops at the top.
  const double step = 10 * 32768.0 / 255;
  EXPECT_EQ(dst.Get(0, 0, 0), int(1000 + step + 0.5));
  EXPECT_EQ(dst.Get(0, 0, 1), int(20000 + step + 0.5));
  EXPECT_EQ(dst.Get(0, 0, 2), 32768); // clamped
}

TEST(BrightnessPass, LabKeepsItsColourChannels) {
  Runner run;
  run.params.brightness = 60;
  run.params.darks = -40;
  run.ExpectLabKeepsItsColourChannels();
}

TEST(BrightnessPass, GreyWritesOnlyItsChannelAndCMYKMovesBlackWithoutOffset) {
  Tile grey(1, 1, 2, true);
  // The second plane is transparency under this filter case, so its 77 must come through
  // unchanged.
  grey.Fill({128, 77});
  Runner g;
  g.mode = plugInModeGrayScale;
  g.filterCase = filterCaseEditableTransparencyNoSelection;
  g.params.brightness = 100;
  const Tile greyOut = g.Run(grey);
  EXPECT_EQ(greyOut.Get(0, 0, 0), 242); // 127 ... Y' = 128 + 127 x 0.9 = 242.3
  EXPECT_EQ(greyOut.Get(0, 0, 1), 77);

  Tile cmyk(1, 1, 4, true);
  cmyk.Fill({0, 0, 0, 100});
  Runner c;
  c.mode = plugInModeCMYKColor;
  // The offset goes to the colour inks and leaves black alone: cyan moves from 0 to 50 and black
  // stays at 100.
  c.params.offset = 50;
  const Tile cmykOut = c.Run(cmyk);
  EXPECT_EQ(cmykOut.Get(0, 0, 0), 50);
  EXPECT_EQ(cmykOut.Get(0, 0, 3), 100);
}

TEST(BrightnessPass, NoiseNeverMovesTheGainByMoreThanItsAmplitude) {
  Runner run;
  run.ExpectNoiseWithin(3, 1); // a = 0.01: at most 150 x a / 1000 = 0.0015 of gain
}

TEST(BrightnessPass, ColourRangeOutsidePixelsCopyOrMaskInThePreviewOnly) {
  Runner::ExpectColourRangeMasksOutsideInThePreviewOnly(20, [](Runner& run) { run.params.brightness = 80; });
}

TEST(BrightnessPass, SplitModeFourShowsTheProcessedLeftHalfOnTheRight) {
  Tile src(200, 3, 3, true);
  src.FillPattern(255);
  Runner run;
  run.preview = true;
  run.params.previewMode = 4;
  run.params.brightness = 50;
  run.pane.bitmapWidth = 165;
  run.pane.bitmapHeight = 50;
  const Tile dst = run.Run(src);

  // The reference is the same source processed in full, without a preview. Its brightness has to
  // match the one above, or the two results could not be compared.
  Runner whole;
  whole.params.brightness = 50;
  testkit::ExpectSplitShowsTheProcessedLeftHalf(src, dst, whole.Run(src), 3);
  EXPECT_EQ(run.pane.started, ctlHistogram);
}

TEST(BrightnessPass, PreviewOffOrModeZeroDoesNothing) {
  Runner::ExpectSourceOnlyPreviewsUnchanged([](Runner& run) { run.params.brightness = 70; }, -1);
}

TEST(BrightnessPass, DropperStoresThePickedReadout) {
  Tile src(50, 50, 3, true);
  src.Fill({100, 150, 200});
  Runner run;
  run.preview = true;
  run.params.dropper.x = 40, run.params.dropper.y = 20, run.params.dropper.set = 1, run.params.dropper.shown = 1;
  run.scale = 2; // the preview is reduced by 2: the point lands on (20, 10)
  run.params.brightness = 10;
  const Tile dst = run.Run(src);
  // The read-out holds the processed value, not the source's 100. It can be compared with the
  // destination because the marker leaves the picked point itself uninverted.
  EXPECT_EQ(run.readout[0], dst.Get(20, 10, 0));
  EXPECT_EQ(run.pane.texts[200], "R: " + std::to_string(dst.Get(20, 10, 0)));
  // The tile is uniform, so pixel (30, 30), away from the marker, supplies the value that the arm
  // inverts.
  EXPECT_EQ(dst.Get(21, 10, 0), 255 - dst.Get(30, 30, 0)); // the marker's arm
}

TEST(BrightnessPass, OutOfRangeDirectionAndScaleStaySafe) {
  Tile src(20, 20, 3, true);
  src.FillPattern(255);
  Runner run;
  run.preview = true;
  run.params.useGraduated = 1;
  run.params.gradDirection = 1000000;
  run.params.histogramScale = 0;
  run.params.histogramChannel = 99;
  run.pane.bitmapWidth = 400;
  run.pane.bitmapHeight = 60;
  const Tile dst = run.Run(src);
  // No pixel values are checked here: what counts is that the pass returns and that the histogram
  // drawing is brought to its end despite a zero scale and an unknown channel.
  EXPECT_EQ(run.pane.ended, ctlHistogram);
  EXPECT_EQ(dst.bytes.size(), src.bytes.size());
}

TEST(BrightnessPass, ImageModeFlags) { testkit::ExpectImageModeFlags<Parameters>(SetImageModeFlags); }

TEST(BrightnessPass, IgnoredScriptKeysFollowTheirSwitches) {
  // A key that belongs to an optional effect is tied to the flag that switches the effect on; a
  // key tied to no flag has nullptr.
  const testkit::IgnoredKeyCase<Parameters> cases[] = {
      {"FrCl", &Parameters::useColorRange}, {"ToCl", &Parameters::useColorRange}, {"GRDi", &Parameters::useGraduated},
      {"GRDs", &Parameters::useGraduated},  {"GRDm", &Parameters::useGraduated},  {"GRDc", &Parameters::useGraduated},
      {"GRDp", &Parameters::useGraduated},  {"BrtP", nullptr},                    {"GRDu", nullptr},
      {"GRDd", nullptr},                    {"HsAP", nullptr},                    {"Colr", nullptr}};
  testkit::ExpectIgnoredKeysFollowTheirSwitches<Parameters>(cases);
}

// Black below one level and white above the top less one, but a one-channel sample is white at the
// top less one already: the tonal passes' own rule.
TEST(BrightnessPass, ClipAlertEdges) {
  testkit::ExpectClipAlertEdges<Runner>(testkit::kTopStepInGreyAlerts, [](Runner& run) {
    run.params.blacksAlert = run.params.whitesAlert = 1;
  });
}

} // namespace

#include <gtest/gtest.h>

#include <cstdlib>

#include "Plugins/Brightness/Source/BrightnessPass.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"
#include "PluginsCommon/PluginHooks.h"

using testkit::CountingRandom;
using testkit::RecordingPane;
using testkit::Tile;

namespace {

constexpr auto Defaults = testkit::Defaults<Parameters>;

using Runner = testkit::PassRunner<Parameters, BrightnessPassFunctions>;

TEST(BrightnessPass, DefaultsLeaveEveryModeUnchanged) {
  for (const testkit::ModeCase& m : testkit::kTonalModes) {
    for (int alpha = 0; alpha <= 1; ++alpha) {
      Tile src(37, 23, m.planes + alpha, m.eightBit);
      src.FillPattern(src.MaxValue());
      for (bool preview : {false, true}) {
        Runner run;
        run.mode = m.mode;
        run.preview = preview;
        run.filterCase = alpha ? 3 : 1;
        const Tile dst = run.Run(src);
        EXPECT_EQ(dst.bytes, src.bytes) << "mode " << m.mode << " alpha " << alpha << " preview " << preview;
      }
    }
  }
}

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
  const double step = 10 * 32768.0 / 255;
  EXPECT_EQ(dst.Get(0, 0, 0), int(1000 + step + 0.5));
  EXPECT_EQ(dst.Get(0, 0, 1), int(20000 + step + 0.5));
  EXPECT_EQ(dst.Get(0, 0, 2), 32768); // clamped
}

TEST(BrightnessPass, LabKeepsItsColourChannels) {
  Tile src(16, 8, 3, true);
  src.FillPattern(255);
  Runner run;
  run.mode = plugInModeLabColor;
  run.params.brightness = 60;
  run.params.darks = -40;
  const Tile dst = run.Run(src);
  bool lightnessMoved = false;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(dst.Get(x, y, 1), src.Get(x, y, 1));
      EXPECT_EQ(dst.Get(x, y, 2), src.Get(x, y, 2));
      lightnessMoved |= dst.Get(x, y, 0) != src.Get(x, y, 0);
    }
  EXPECT_TRUE(lightnessMoved);
}

TEST(BrightnessPass, GreyWritesOnlyItsChannelAndCMYKMovesBlackWithoutOffset) {
  Tile grey(1, 1, 2, true);
  grey.Fill({128, 77});
  Runner g;
  g.mode = plugInModeGrayScale;
  g.filterCase = 3;
  g.params.brightness = 100;
  const Tile greyOut = g.Run(grey);
  EXPECT_EQ(greyOut.Get(0, 0, 0), 242); // 127 ... Y' = 128 + 127 x 0.9 = 242.3
  EXPECT_EQ(greyOut.Get(0, 0, 1), 77);

  Tile cmyk(1, 1, 4, true);
  cmyk.Fill({0, 0, 0, 100});
  Runner c;
  c.mode = plugInModeCMYKColor;
  c.params.offset = 50;
  const Tile cmykOut = c.Run(cmyk);
  EXPECT_EQ(cmykOut.Get(0, 0, 0), 50);
  EXPECT_EQ(cmykOut.Get(0, 0, 3), 100);
}

TEST(BrightnessPass, NoiseNeverMovesTheGainByMoreThanItsAmplitude) {
  Tile src(64, 4, 3, true);
  src.Fill({100, 100, 100});
  Runner run;
  run.params.antiPosterize = 100; // a = 0.01: at most 150 x a / 1000 = 0.0015 of gain
  const Tile dst = run.Run(src);
  EXPECT_EQ(run.random.draws, 64 * 4); // one per pixel
  for (int x = 0; x < 64; ++x) EXPECT_LE(std::abs(dst.Get(x, 0, 0) - 100), 1);
}

TEST(BrightnessPass, ColourRangeOutsidePixelsCopyOrMaskInThePreviewOnly) {
  Tile src(2, 1, 3, true);
  src.Set(0, 0, 0, 200), src.Set(0, 0, 1, 20), src.Set(0, 0, 2, 20); // red
  src.Set(1, 0, 0, 20), src.Set(1, 0, 1, 20), src.Set(1, 0, 2, 200);  // blue
  for (bool preview : {false, true}) {
    Runner run;
    run.preview = preview;
    run.params.brightness = 80;
    run.params.useColorRange = 1;
    run.params.maskOutOfRange = 1;
    run.params.fromColor = 118; // positions 10 .. 246 wrapped: a band around red (0)
    run.params.toColor = 138;
    const Tile dst = run.Run(src);
    EXPECT_GT(dst.Get(0, 0, 0), 200) << preview; // inside: brightened
    if (preview) {
      EXPECT_EQ(dst.Get(1, 0, 0), 200); // the mask colour (200, 0, 64)
      EXPECT_EQ(dst.Get(1, 0, 2), 64);
    } else {
      EXPECT_EQ(dst.Get(1, 0, 2), 200);
      EXPECT_EQ(dst.Get(1, 0, 0), 20);
    }
  }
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

  Runner whole;
  whole.params.brightness = 50;
  const Tile processed = whole.Run(src);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 100; ++x) EXPECT_EQ(dst.Get(x, y, 1), src.Get(x, y, 1));
    EXPECT_EQ(dst.Get(100, y, 0), 0); // divider
    for (int x = 101; x < 200; ++x) EXPECT_EQ(dst.Get(x, y, 1), processed.Get(x - 100, y, 1)) << x;
  }
  EXPECT_EQ(run.pane.started, ctlHistogram);
}

TEST(BrightnessPass, PreviewOffOrModeZeroDoesNothing) {
  Tile src(8, 8, 3, true);
  src.FillPattern(255);
  for (int mode : {0, 1}) {
    Runner run;
    run.preview = true;
    run.params.brightness = 70;
    run.params.previewMode = mode;
    run.params.liveUpdate = mode == 1 ? 0 : 1;
    run.pane.bitmapWidth = 10;
    run.pane.bitmapHeight = 10;
    EXPECT_EQ(run.Run(src).bytes, src.bytes);
    EXPECT_EQ(run.pane.started, -1);
  }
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
  EXPECT_EQ(run.readout[0], dst.Get(20, 10, 0));
  EXPECT_EQ(run.pane.texts[200], "R: " + std::to_string(dst.Get(20, 10, 0)));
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
  EXPECT_EQ(run.pane.ended, ctlHistogram);
  EXPECT_EQ(dst.bytes.size(), src.bytes.size());
}

TEST(BrightnessPass, ImageModeFlags) {
  struct Case { int mode; bool greyLike, rgb, cmyk, lab; };
  const Case cases[] = {{1, 1, 0, 0, 0}, {8, 1, 0, 0, 0}, {9, 1, 0, 0, 1}, {12, 1, 0, 0, 1}, {15, 1, 0, 0, 0},
                        {3, 0, 1, 0, 0}, {11, 0, 1, 0, 0}, {4, 0, 0, 1, 0}, {13, 0, 0, 1, 0}, {2, 0, 0, 0, 0},
                        {0, 0, 0, 0, 0}, {7, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    Parameters p{};
    SetImageModeFlags(&p, c.mode);
    EXPECT_EQ(bool(p.isGreyLike), c.greyLike) << c.mode;
    EXPECT_EQ(bool(p.isRGB), c.rgb) << c.mode;
    EXPECT_EQ(bool(p.isCMYK), c.cmyk) << c.mode;
    EXPECT_EQ(bool(p.isLab), c.lab) << c.mode;
  }
}

TEST(BrightnessPass, IgnoredScriptKeysFollowTheirSwitches) {
  Parameters p = Defaults();
  for (const char* key : {"FrCl", "ToCl", "GRDi", "GRDs", "GRDm", "GRDc", "GRDp"})
    EXPECT_TRUE(IgnoreScriptParameter(MakeFourCC(*reinterpret_cast<const char(*)[5]>(key)), &p)) << key;
  for (const char* key : {"BrtP", "GRDu", "GRDd", "HsAP", "Colr"})
    EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC(*reinterpret_cast<const char(*)[5]>(key)), &p)) << key;
  p.useColorRange = 1;
  p.useGraduated = 1;
  EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC("FrCl"), &p));
  EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC("GRDi"), &p));
}

} // namespace

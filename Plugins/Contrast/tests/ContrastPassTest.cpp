// The Contrast transformer's pixel work on small in-memory tiles.
#include <gtest/gtest.h>

#include "Plugins/TestKit/PassRunner.h"
#include "Plugins/Contrast/Source/ContrastPass.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, ContrastPassFunctions>;

TEST(ContrastPass, DefaultsLeaveEveryModeAndPathUnchanged) {
  for (bool colourRange : {false, true}) {
    SCOPED_TRACE(colourRange ? "colour range" : "no range");
    Runner::ExpectEveryModeUnchanged(41, 23, kAcceptedModes, [&](Runner& run) { run.params.useColorRange = colourRange; });
  }
}

// The luminance operations on 8-bit grey values, one control at a time.
TEST(ContrastPass, WorkedFiguresOnGrey) {
  struct Case {
    const char* what;
    int32_t Parameters::*field;
    int32_t value;
    int32_t in, out;
  };
  const Case cases[] = {
      // Band 64..192 (midtoneWidth 50), pivot 127.5.
      {"bw below band", &Parameters::bwContrast, 100, 32, 0},
      {"bw in band", &Parameters::bwContrast, 100, 96, int(96 - 96 * 31.5 / 63.5 + 0.5)},
      {"bw just below pivot", &Parameters::bwContrast, 100, 127, 126}, // 127 - 127 x 0.5 / 63.5
      {"bw just above pivot", &Parameters::bwContrast, 100, 128, 129}, // 128 + 127 x 0.5 / 64.5
      {"bw above band", &Parameters::bwContrast, 100, 224, 255},
      {"bw negative below band", &Parameters::bwContrast, -50, 32, 48}, // 32 - (64 - 32) x -0.5
      {"bw negative in band", &Parameters::bwContrast, -50, 100, 100},
      {"shift down", &Parameters::shift, 0, 200, 145}, // 200 - 55 x 127 x 2/255 = 145.2
      {"shift up", &Parameters::shift, 255, 100, 200}, // 100 + 100 x 128 x 2/255 = 200.4
      {"general 30 at black", &Parameters::generalContrast, 30, 0, 0},     // -25.5
      {"general 30 at white", &Parameters::generalContrast, 30, 255, 255}, // 280.5
      {"general 30 slope 1.2", &Parameters::generalContrast, 30, 101, 96}, // 95.7
      {"general -60 towards centre", &Parameters::generalContrast, -60, 27, 36}, // 27 + 100 x 0.4 x 27/127
      {"expand white", &Parameters::expandWhite, 50, 100, 130},  // 100 + 155 x 0.5 x 100/255 = 130.4
      {"expand black lifts", &Parameters::expandBlack, 50, 100, 130},   // eb = -0.5: 100 + 0.5 x 100 x 155/255
      {"expand black lowers", &Parameters::expandBlack, -50, 100, 70},  // 100 - 30.4 = 69.6
  };
  for (const Case& c : cases) {
    Runner run;
    run.mode = plugInModeGrayScale;
    run.params.*c.field = c.value;
    EXPECT_EQ(run.Pixel({c.in})[0], c.out) << c.what;
  }
}

TEST(ContrastPass, BrightnessRangeKeepsOrMasksOutsidePixels) {
  for (bool preview : {false, true}) {
    Runner run;
    run.mode = plugInModeGrayScale;
    run.preview = preview;
    run.params.useBrightnessRange = 1;
    run.params.darkLimit = 50;
    run.params.lightLimit = 200;
    run.params.bwContrast = 80;
    run.params.maskOutOfRange = 1;
    // The default mask colour (200, 0, 64) averages 88.
    EXPECT_EQ(run.Pixel({30})[0], preview ? 88 : 30) << preview;
    EXPECT_NE(run.Pixel({100})[0], 100) << preview;
  }
}

// With the range on, the band runs from target - target x w to target + (light - target) x w
// and the outer formula pulls towards the range's ends.
TEST(ContrastPass, BrightnessRangeMovesTheBandAndTheEnds) {
  Runner run;
  run.mode = plugInModeGrayScale;
  run.params.useBrightnessRange = 1;
  run.params.darkLimit = 40;
  run.params.lightLimit = 220;
  run.params.target = 100;
  run.params.bwContrast = 100;
  // w 50: band 50..160. 45 <= 50: 45 - (45 - 40) = 40; 200 > 160: 200 + (220 - 200) = 220.
  EXPECT_EQ(run.Pixel({45})[0], 40);
  EXPECT_EQ(run.Pixel({200})[0], 220);
}

TEST(ContrastPass, PureRedMovesOnlyUnderRedAndWarm) {
  struct Case {
    int32_t Parameters::*field;
    std::vector<int32_t> out;
  };
  // Lowering the saturation by 50 with weight 1 leaves 0.75 (red) and, with the warm weight
  // 2741/5461, about 0.875 (warm).
  const Case cases[] = {
      {&Parameters::redContrast, {223, 32, 32}},   {&Parameters::warmContrast, {239, 16, 16}},
      {&Parameters::coldContrast, {255, 0, 0}},    {&Parameters::greenContrast, {255, 0, 0}},
      {&Parameters::yellowContrast, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    Runner run;
    run.params.*c.field = -50;
    EXPECT_EQ(run.Pixel({255, 0, 0}), c.out);
  }
}

TEST(ContrastPass, SaturationStrengthsMixBySourceSaturation) {
  Runner run;
  run.params.generalContrast = 60;
  run.params.unsaturatedColors = 0;
  EXPECT_EQ(run.Pixel({100, 100, 100}), (std::vector<int32_t>{100, 100, 100})); // grey: no effect
  EXPECT_NE(run.Pixel({250, 20, 20})[0], 250);
  run.params.unsaturatedColors = 100;
  run.params.saturatedColors = 0;
  EXPECT_EQ(run.Pixel({255, 0, 0}), (std::vector<int32_t>{255, 0, 0})); // fully saturated: none
  EXPECT_NE(run.Pixel({100, 100, 100})[0], 100);
}

TEST(ContrastPass, CMYKKeepsItsBlackAndLabItsColour) {
  Runner cmyk;
  cmyk.mode = plugInModeCMYKColor;
  cmyk.params.generalContrast = 50;
  const std::vector<int32_t> c = cmyk.Pixel({40, 90, 200, 77});
  EXPECT_NE(c[0], 40);
  EXPECT_EQ(c[3], 77);

  Runner lab;
  lab.mode = plugInModeLabColor;
  lab.params.bwContrast = 60;
  lab.params.useColorRange = 1; // one channel all the same
  const std::vector<int32_t> l = lab.Pixel({40, 90, 200});
  EXPECT_NE(l[0], 40);
  EXPECT_EQ(l[1], 90);
  EXPECT_EQ(l[2], 200);
}

// A replayed descriptor may turn the colour range on for a grey image: the one channel is processed
// as without it, and nothing is read beyond the pixel (the tile has no byte to spare).
TEST(ContrastPass, ColourRangeOnGreyTakesTheOneChannelPath) {
  for (bool eightBit : {true, false}) {
    Tile src(7, 5, 1, eightBit);
    src.FillPattern(eightBit ? 255 : 32768);
    Runner plain, ranged;
    plain.mode = ranged.mode = eightBit ? plugInModeGrayScale : plugInModeGray16;
    plain.params.bwContrast = ranged.params.bwContrast = 70;
    ranged.params.useColorRange = 1;
    ranged.params.fromColor = 100;
    ranged.params.toColor = 140;
    EXPECT_EQ(ranged.Run(src).bytes, plain.Run(src).bytes);
  }
}

TEST(ContrastPass, ColourRangeLimitsTheEffectAndMasksInThePreviewOnly) {
  Runner::ExpectColourRangeMasksOutsideInThePreviewOnly(60, [](Runner& run) { run.params.generalContrast = 60; });
}

TEST(ContrastPass, AntiPosterizeNoiseStaysWithinItsAmplitude) {
  Runner run;
  run.mode = plugInModeGrayScale;
  const Tile dst = run.ExpectNoiseWithin(1, 2); // a = 0.01: at most 1.5 levels
  bool moved = false;
  for (int x = 0; x < 64; ++x) moved |= dst.Get(x, 0, 0) != 100;
  EXPECT_TRUE(moved);
}

TEST(ContrastPass, TonalWeightsFadeTheDarksToTheSource) {
  Runner run;
  run.mode = plugInModeGrayScale;
  run.params.generalContrast = 60; // 1.4 v - 51
  run.params.darks = 0;
  EXPECT_EQ(run.Pixel({0})[0], 0);
  EXPECT_EQ(run.Pixel({10})[0], 9); // wt 7.84 of a result clipped to 0
  EXPECT_EQ(run.Pixel({200})[0], 229); // the full effect from the centre up
  // 60: wt = 60 x 100 x 2/255 = 47.06; contrast 33; 33 x 0.4706 + 60 x 0.5294 = 47.29.
  EXPECT_EQ(run.Pixel({60})[0], 47);
}

// Just above the centre the 8-bit weight overshoots to -0.39 with the midtones at 0: a white
// channel that the contrast pulled down would be blended to 256, which a byte stores as black.
TEST(ContrastPass, TonalWeightsNeverWrapAWhiteChannel) {
  Runner run;
  run.params.shift = 0;
  run.params.saturatedColors = 200; // the contrast takes the red down to 29
  run.params.midtones = 0;
  // 76 x 255 + 150 x 57 + 29 x 158 = 127 x 256: the source luminance is exactly the centre.
  EXPECT_EQ(run.Pixel({255, 57, 158})[0], 255);
}

TEST(ContrastPass, ClipAlertsPaintThePreviewOnly) {
  struct Case {
    std::initializer_list<int32_t> in;
    std::vector<int32_t> preview;
  };
  // Blacks (255, 255, 0) below luminance 1, whites (255, 0, 0) above 254.
  const Case cases[] = {
      {{0, 0, 0}, {255, 255, 0}},
      {{255, 255, 254}, {255, 0, 0}},
      {{254, 254, 254}, {254, 254, 254}},
      {{1, 1, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases)
    for (bool preview : {false, true}) {
      Runner run;
      run.preview = preview;
      run.params.blacksAlert = run.params.whitesAlert = 1;
      const std::vector<int32_t> out = run.Pixel(c.in);
      EXPECT_EQ(out, preview ? c.preview : std::vector<int32_t>(c.in)) << preview;
    }
  Runner grey;
  grey.mode = plugInModeGrayScale;
  grey.preview = true;
  grey.params.blacksAlert = 1;
  EXPECT_EQ(grey.Pixel({0})[0], 170); // the mean of 255, 255, 0
}

TEST(ContrastPass, PhotoModeKeepsWhiteSourceValues) {
  Tile src(30, 10, 3, true);
  src.Fill({255, 255, 255});
  src.Set(3, 3, 0, 100);
  Runner run;
  run.params.bwContrast = -50; // pulls 255 down to 223.5
  run.params.useGraduated = 1;
  run.params.gradMidpoint = 100;
  const Tile dst = run.Run(src);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(dst.Get(x, y, 1), 255) << x << "," << y;
  EXPECT_NE(dst.Get(3, 3, 0), 100);
}

TEST(ContrastPass, PreviewModeZeroShowsTheSourceButStillDrawsDropperAndHistogram) {
  Tile src(40, 40, 3, true);
  src.Fill({100, 150, 200});
  Runner run;
  run.preview = true;
  run.params.previewMode = 0;
  run.params.generalContrast = 50;
  run.params.dropper.x = 20, run.params.dropper.y = 20, run.params.dropper.set = 1, run.params.dropper.shown = 1;
  run.pane.bitmapWidth = 165;
  run.pane.bitmapHeight = 50;
  const Tile dst = run.Run(src);
  EXPECT_EQ(dst.Get(10, 10, 0), 100);
  EXPECT_EQ(dst.Get(21, 20, 0), 255 - 100); // the marker's arm
  EXPECT_EQ(run.readout[0], 100);
  EXPECT_EQ(run.pane.started, 116);
  EXPECT_EQ(run.pane.ended, 116);
}

TEST(ContrastPass, SplitModeFourShowsTheProcessedLeftHalfOnTheRight) {
  Tile src(200, 3, 4, true); // CMYK: the black of each shown pixel comes from its own source
  src.FillPattern(255);
  Runner run;
  run.mode = plugInModeCMYKColor;
  run.preview = true;
  run.params.previewMode = 4;
  run.params.generalContrast = 50;
  const Tile dst = run.Run(src);

  Runner whole;
  whole.mode = plugInModeCMYKColor;
  whole.params.generalContrast = 50;
  testkit::ExpectSplitShowsTheProcessedLeftHalf(src, dst, whole.Run(src), 1);
}

TEST(ContrastPass, ExtremeControlsStayInRange) {
  for (const testkit::ModeCase& m : testkit::kTonalModes) {
    Tile src(33, 9, m.planes, m.eightBit);
    src.FillPattern(src.MaxValue());
    for (int sign : {-1, 1}) {
      Runner run;
      run.mode = m.mode;
      Parameters& p = run.params;
      p.generalContrast = p.bwContrast = p.expandBlack = p.expandWhite = 100 * sign;
      p.warmContrast = p.coldContrast = p.redContrast = p.greenContrast = p.yellowContrast = 100 * sign;
      p.shift = sign > 0 ? 255 : 0;
      p.midtoneWidth = sign > 0 ? 100 : 0;
      p.saturatedColors = 200, p.unsaturatedColors = 0;
      p.antiPosterize = 100;
      p.lights = 0, p.darks = 0, p.midtones = 100;
      p.useColorRange = sign > 0;
      const Tile dst = run.Run(src);
      const int32_t top = m.eightBit ? 255 : 32768;
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 33; ++x)
          for (int c = 0; c < m.planes; ++c) ASSERT_LE(dst.Get(x, y, c), top) << m.mode;
    }
  }
}

TEST(ContrastPass, ImageModeFlags) { testkit::ExpectImageModeFlags<Parameters>(SetImageModeFlags); }

TEST(ContrastPass, IgnoredScriptKeysFollowTheirSwitches) {
  const testkit::IgnoredKeyCase<Parameters> cases[] = {{"DkLm", &Parameters::useBrightnessRange}, {"LtLm", &Parameters::useBrightnessRange},
                        {"Targ", &Parameters::useBrightnessRange}, {"FrCl", &Parameters::useColorRange},
                        {"ToCl", &Parameters::useColorRange},      {"Soft", &Parameters::useColorRange},
                        {"GRDc", &Parameters::useGraduated},       {"GRDi", &Parameters::useGraduated},
                        {"GRDm", &Parameters::useGraduated},       {"GRDp", &Parameters::useGraduated},
                        {"GRDs", &Parameters::useGraduated},       {"GRDu", nullptr},
                        {"UTrg", nullptr},                         {"Colr", nullptr},
                        {"ShBW", nullptr},                         {"YelC", nullptr}};
  testkit::ExpectIgnoredKeysFollowTheirSwitches<Parameters>(cases);
}

} // namespace

// One TransformTile call of the Saturation pass on small tiles: the worked figures of the pixel
// transform, the modes' weights, the ranges, the swatch colours and the read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Plugins/Saturation/Source/SaturationPass.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/Tonal/HueColor.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, SaturationPassFunctions>;

// The defaults with every effect off: saturate 0 in mode 3.
Runner Neutral() {
  Runner run;
  run.params.saturate = 0;
  run.params.saturationMode = 3;
  return run;
}

double Saturation(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), l = (mx + mn) / 2;
  return l < 0.5 ? (mx - mn) / (mx + mn) : (mx - mn) / (2 - mx - mn);
}

TEST(SaturationPass, WorkedFigures) {
  struct Case {
    const char* what;
    std::function<void(Parameters&)> set;
    std::vector<int32_t> in, out;
  } cases[] = {
      {"grey at saturate 100 gains from the luma weights' 255/256", [](Parameters& p) { p.saturate = 100; },
       {200, 200, 200}, {202, 202, 202}},
      {"saturate -100 gives the luma", [](Parameters& p) { p.saturate = -100; }, {200, 100, 50}, {124, 124, 124}},
      {"saturate 50 in mode 3: f = 2", [](Parameters& p) { p.saturate = 50; }, {200, 100, 50}, {255, 76, 0}},
      {"the fourth plane is copied", [](Parameters& p) { p.saturate = -100; }, {200, 100, 50, 77},
       {124, 124, 124, 77}},
      {"mode 2 weighs by the luma", [](Parameters& p) { p.saturate = -100, p.saturationMode = 2; }, {200, 100, 50},
       {163, 111, 86}},
  };
  for (const Case& c : cases) {
    Runner run = Neutral();
    c.set(run.params);
    if (c.in.size() == 4) run.mode = plugInModeCMYKColor;
    EXPECT_EQ(run.Pixel(c.in), c.out) << c.what;
  }
}

TEST(SaturationPass, NeutralSettingsLeaveEveryModeUnchanged) {
  static constexpr int32_t kModes[] = {plugInModeRGBColor, plugInModeRGB48, plugInModeCMYKColor,
                                       plugInModeCMYK64,   plugInModeLabColor, plugInModeLab48};
  Runner::ExpectEveryModeUnchanged(23, 9, kModes, [](Runner& run) {
    run.params.saturate = 0;
    run.params.saturationMode = 3;
  });
}

// The chroma measure of (R, 128, 128) is 0.5594 (R - Y) with Y = 128 + 0.296875 (R - 128).
TEST(SaturationPass, ChromaThresholdModes) {
  struct Case {
    int32_t mode, red;
    bool changes;
  } cases[] = {
      {0, 128, true},   // chroma 0 takes the full change
      {0, 129, true},   // chroma 0.39 below the threshold 1
      {0, 131, false},  // chroma 1.18
      {1, 160, false},  // chroma 12.6, below 24
      {1, 180, false},  // 20.5
      {1, 200, true},   // 28.3
  };
  for (const Case& c : cases) {
    Runner run = Neutral();
    run.params.saturate = 100;
    run.params.saturationMode = c.mode;
    const std::vector<int32_t> in = {c.red, 128, 128};
    EXPECT_EQ(run.Pixel(in) != in, c.changes) << "mode " << c.mode << " red " << c.red;
  }
}

// Mode 1 keeps its weight unlimited: a pure red's chroma passes 100, so its weight passes 1 and the
// blend overshoots the plain factor's result.
TEST(SaturationPass, ModeOneWeightCanExceedOne) {
  Runner plain = Neutral(), strong = Neutral();
  plain.params.saturate = strong.params.saturate = -100;
  strong.params.saturationMode = 1;
  const std::vector<int32_t> red = {255, 0, 0};
  EXPECT_LT(strong.Pixel(red)[0], plain.Pixel(red)[0]);
}

TEST(SaturationPass, PerHueAmountRaisesSaturationAtItsHue) {
  // Hue 0 at lightness 0.5 and saturation 0.5: (0.75, 0.25, 0.25) x 255.
  double rgb[3] = {0.75, 0.25, 0.25};
  HueAmounts amounts{};
  amounts.red = 1;
  SaturateByHue(amounts, rgb);
  EXPECT_NEAR(Saturation(rgb[0], rgb[1], rgb[2]), 0.75, 1e-12);
  EXPECT_NEAR((std::max({rgb[0], rgb[1], rgb[2]}) + std::min({rgb[0], rgb[1], rgb[2]})) / 2, 0.5, 1e-12);
  EXPECT_NEAR(rgb[1], rgb[2], 1e-12);

  // Orange's anchor (position 21) takes only Orange: Red leaves it alone.
  const double h = 21.0 / 255 * 6; // (g - b) / d at r largest
  double orange[3] = {0.75, 0.25 + 0.5 * h, 0.25};
  const double before[3] = {orange[0], orange[1], orange[2]};
  SaturateByHue(amounts, orange);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(orange[c], before[c], 1e-12) << c;
}

TEST(SaturationPass, EnhanceColorPushesRedOfEveryHueButNotBlackOrWhite) {
  Runner run = Neutral();
  run.params.red = 100;
  run.params.enhanceColor = 1;
  EXPECT_EQ(run.Pixel({0, 0, 0}), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(run.Pixel({255, 255, 255}), (std::vector<int32_t>{255, 255, 255}));
  // Grey 128: the per-hue step leaves it, we = 127 x 128 / 255^2, R += 127 we.
  const double Y = 128 * 255.0 / 256, we = (255 - Y) * Y / (255.0 * 255);
  const int32_t expected = int32_t(128 + (255 - 128) * we + 0.5);
  EXPECT_EQ(run.Pixel({128, 128, 128}), (std::vector<int32_t>{expected, 128, 128}));
}

TEST(SaturationPass, HueRangeWeighsAndIgnoresPerHueAmounts) {
  // A red (position 0) and a blue pixel; the band of slider values 118..138 is positions 10 down
  // through 0 to 245: red inside at full weight, blue outside.
  Tile src(2, 1, 3, true);
  src.Set(0, 0, 0, 200), src.Set(0, 0, 1, 60), src.Set(0, 0, 2, 60);
  src.Set(1, 0, 0, 60), src.Set(1, 0, 1, 60), src.Set(1, 0, 2, 200);
  Runner run = Neutral();
  run.params.useColorRange = 1;
  run.params.fromColor = 118;
  run.params.toColor = 138;
  run.params.softColor = 0;
  run.params.saturate = -100;
  run.params.red = 100; // no effect with the hue range on
  run.params.enhanceColor = 1;
  const Tile dst = run.Run(src);
  const int32_t luma = int32_t(0.296875 * 200 + 0.5859375 * 60 + 0.11328125 * 60 + 0.5);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(dst.Get(0, 0, c), luma) << c;
    EXPECT_EQ(dst.Get(1, 0, c), src.Get(1, 0, c)) << c;
  }
}

TEST(SaturationPass, OutOfRangePixelsShowTheMaskInThePreviewOnly) {
  Runner::ExpectColourRangeMasksOutsideInThePreviewOnly(40, [](Runner& run) {
    run.params.saturate = 100;
    run.params.saturationMode = 3;
    run.params.maskColor = {25700, 0, 8224};
  });
}

TEST(SaturationPass, BrightnessRangeAndZones) {
  struct Case {
    const char* what;
    std::function<void(Parameters&)> set;
    std::vector<int32_t> in, out;
  } cases[] = {
      {"outside the brightness range", [](Parameters& p) { p.useBrightnessRange = 1, p.darkLimit = 150; },
       {200, 100, 50}, {200, 100, 50}},
      {"inside with softness 0", [](Parameters& p) { p.useBrightnessRange = 1, p.lightLimit = 150; },
       {200, 100, 50}, {124, 124, 124}},
      {"a zone at 0 returns its anchor's luma to the source", [](Parameters& p) { p.midtones = 0; },
       {127, 127, 127}, {127, 127, 127}},
      {"highlights at 0 keep white", [](Parameters& p) { p.highlights = 0; }, {255, 255, 250}, {255, 255, 250}},
  };
  for (const Case& c : cases) {
    Runner run = Neutral();
    run.params.saturate = -100;
    c.set(run.params);
    EXPECT_EQ(run.Pixel(c.in), c.out) << c.what;
  }
}

TEST(SaturationPass, SplitPreviewModeFour) {
  Tile src(201, 3, 3, true);
  src.FillPattern(255);
  Runner applied = Neutral();
  applied.params.saturate = 80;
  const Tile processed = applied.Run(src);
  Runner shown = applied;
  shown.preview = true;
  shown.params.previewMode = 4;
  const Tile dst = shown.Run(src);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t c = 0; c < 3; ++c) {
      EXPECT_EQ(dst.Get(100, y, c), 0) << "split line";
      EXPECT_EQ(dst.Get(0, y, c), src.Get(0, y, c));
      EXPECT_EQ(dst.Get(99, y, c), src.Get(99, y, c));
      EXPECT_EQ(dst.Get(101, y, c), processed.Get(0, y, c));
      EXPECT_EQ(dst.Get(200, y, c), processed.Get(99, y, c));
    }
  }
}

TEST(SaturationPass, SourceOnlyPreviewsDrawOnlyTheHistogram) {
  Runner::ExpectSourceOnlyPreviewsUnchanged([](Runner& run) { run.params.saturate = 100; }, ctlHistogram);
}

TEST(SaturationPass, PureRedReadsOutAtOneHundredPointOnePercentAtBothDepths) {
  for (const bool eightBit : {true, false}) {
    Tile src(5, 5, 3, eightBit);
    src.Fill({src.MaxValue(), 0, 0});
    Runner run = Neutral();
    run.mode = eightBit ? plugInModeRGBColor : plugInModeRGB48;
    run.preview = true;
    run.params.dropper = {2, 2, 1, 1};
    run.Run(src);
    EXPECT_EQ(run.pane.texts[207], "S: 100.1 %") << eightBit;
    EXPECT_EQ(run.pane.texts[213], "dS: 0.0 %") << eightBit;
    EXPECT_NEAR(run.readout[3], 100.1, 0.05) << eightBit;
  }
}

TEST(SaturationPass, DropperMarkerStaysInsideTheArea) {
  // A pick in the last column: the row arm's offsets beyond it clamp onto that column, which is
  // inverted seven times (ending inverted); nothing is written past the area.
  Tile src(12, 12, 3, true);
  src.Fill({100, 100, 100});
  Runner run = Neutral();
  run.preview = true;
  run.params.dropper = {11, 5, 1, 1};
  const Tile dst = run.Run(src);
  EXPECT_EQ(dst.Get(11, 5, 0), 155);   // hit seven times by the clamped offsets
  EXPECT_EQ(dst.Get(10, 5, 0), 155);   // once
  EXPECT_EQ(dst.Get(11, 4, 0), 155);
  EXPECT_EQ(dst.Get(11, 11, 0), 100);  // twice
  EXPECT_EQ(dst.Get(3, 5, 0), 100);    // beyond the arm
}

TEST(SaturationPass, MaskLevelOfTheDefaultColour) {
  Parameters p = testkit::Defaults<Parameters>();
  int32_t slots[256] = {};
  FillControlSlots(p, slots);
  const TileData d = MakeTileData(plugInModeRGBColor, p, slots, true, 3, 1.0);
  EXPECT_EQ(d.maskLevel[0], 200);
  EXPECT_EQ(d.maskLevel[1], 0);
  EXPECT_EQ(d.maskLevel[2], 130);
  const TileData d16 = MakeTileData(plugInModeRGB48, p, slots, false, 6, tonal::kSixteenBitScale);
  EXPECT_EQ(d16.maskLevel[2], 16705);
}

TEST(SaturationSwatch, HueColours) {
  struct Case {
    int32_t hue;
    uint16_t r, g, b;
  } cases[] = {{128, 29041, 3470, 3470}, {0, 3470, 28784, 29041}, {255, 3470, 28784, 29041},
               {43, 3470, 29041, 3470},  {85, 28784, 29041, 3470}, {170, 29041, 3470, 28784},
               {213, 3470, 3470, 29041}};
  for (const Case& c : cases) {
    const RGBColor color = CalculateColor(c.hue, 0, 255);
    EXPECT_EQ(color.red, c.r) << c.hue;
    EXPECT_EQ(color.green, c.g) << c.hue;
    EXPECT_EQ(color.blue, c.b) << c.hue;
  }
}

} // namespace

namespace {

// Lab's planes go through the colour path as if they were R, G and B.
TEST(SaturationPass, LabIsTreatedAsRGB) {
  Tile src(16, 8, 3, true);
  src.FillPattern(255);
  Runner rgb, lab;
  rgb.params.saturate = lab.params.saturate = 70;
  lab.mode = plugInModeLabColor;
  EXPECT_EQ(lab.Run(src).bytes, rgb.Run(src).bytes);
  EXPECT_NE(lab.Run(src).bytes, src.bytes);
}

} // namespace

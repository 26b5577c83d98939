// One TransformTile call of the Huemend pass on small tiles: the worked figures of the hue and
// brightness weights, the correction steps, the tonal zones and the read-out.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Plugins/Huemend/Source/HuemendPass.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/Tonal/ColourSteps.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, HuemendPassFunctions>;

// The worked figures below switch settings on from here, so a default that altered pixels would
// upset them as well.
TEST(HuemendPass, DefaultsLeaveEveryModeUnchanged) {
  static constexpr int32_t kModes[] = {plugInModeRGBColor, plugInModeRGB48, plugInModeCMYKColor,
                                       plugInModeCMYK64,   plugInModeLabColor, plugInModeLab48};
  Runner::ExpectEveryModeUnchanged(23, 9, kModes);
}

// Hues run from 0 to 255 around the circle with red at 0, and a range runs downwards from `from`
// to `to`: 27.5 to 182.5 passes through 0 and leaves out 100, while 182.5 to 27.5 takes it in.
// Equal ends select the whole circle. The 2/3 is 42.5 / 63.75: hues 85 and 170 lie 42.5 from the
// end at 127.5, and softness 50 makes the ramp half of 127.5.
TEST(HuemendPass, HueWeightFigures) {
  struct Case {
    const char* what;
    double from, to;
    int32_t softness;
    double hp;
    bool inside;
    double weight;
  } cases[] = {
      {"whole circle: red at the top", 127.5, 127.5, 50, 0, true, 1},
      {"whole circle: green", 127.5, 127.5, 50, 85, true, 2.0 / 3},
      {"whole circle: blue", 127.5, 127.5, 50, 170, true, 2.0 / 3},
      {"whole circle at softness 100: greys and red at dd = M - Bd", 127.5, 127.5, 100, 0, true, 1},
      {"From 100, UpTo 200 leaves hp 100 out", 27.5, 182.5, 50, 100, false, 0},
      {"From 200, UpTo 100 selects it", 182.5, 27.5, 0, 100, true, 1},
      {"the From end of a range with a gap: the far end of the ramp", 27.5, 182.5, 50, 27.5, true, 0},
      {"the From end without ramps: inside", 200, 220, 0, 200, true, 1},
  };
  for (const Case& c : cases) {
    const tonal::RangeWeight w = HueSelection(c.from, c.to, c.softness, 255).At(c.hp);
    EXPECT_EQ(w.inside, c.inside) << c.what;
    EXPECT_NEAR(w.weight, c.weight, 1e-12) << c.what;
  }
}

TEST(HuemendPass, RangeEndsOnTheHueCircle) {
  Parameters p = testkit::Defaults<Parameters>();
  p.fromColor = 200;
  p.toColor = 300; // past the rows' clamp: wrapped once, as 255
  int32_t slots[256] = {};
  FillControlSlots(p, slots);
  const TileData d = MakeTileData(plugInModeRGBColor, p, slots, true, 3, 1.0);
  // Both ends fit 127.5 - v, with 255 added below zero: 200 gives -72.5 and so 182.5, and 300,
  // taken as 255, gives -127.5 and so 127.5.
  EXPECT_DOUBLE_EQ(d.hueFrom, 182.5);
  EXPECT_DOUBLE_EQ(d.hueTo, 127.5);
  EXPECT_EQ(d.ditherRange, 5);
  EXPECT_EQ(MakeTileData(plugInModeRGB48, p, slots, false, 6, tonal::kSixteenBitScale).ditherRange, 96);
  // Red sits in the low byte and blue in the third. The default mask's 25700 and 8224 divided by
  // 128, rounded down, are these 200 and 64.
  EXPECT_EQ(slots[slot::maskColor], 200 + 64 * 65536);
}

TEST(HuemendPass, BrightnessWeightRamps) {
  // Dark 0, light 255, target 128, softness 0: the ramps are 1 % wide.
  const tonal::BrightnessBand band = tonal::SoftBrightnessBand(0, 255, 128, 0 + 1);
  // A ramp is its limit's distance to the target times the percentage: 1.28 at the dark end, where
  // 0.64 is halfway, and 127 * 0.01 = 1.27 at the light end, from 253.73 to 255.
  EXPECT_DOUBLE_EQ(band.At(0).weight, 0);
  EXPECT_DOUBLE_EQ(band.At(0.64).weight, 0.5);
  EXPECT_DOUBLE_EQ(band.At(1.28).weight, 1);
  EXPECT_DOUBLE_EQ(band.At(253.73).weight, 1);
  EXPECT_NEAR(band.At(254.365).weight, 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(band.At(255).weight, 0);
  // The target on a limit leaves that ramp no width: the limit has the full weight, not 0/0.
  const tonal::BrightnessBand edge = tonal::SoftBrightnessBand(100, 200, 100, 50);
  EXPECT_EQ(edge.At(100).weight, 1);
  EXPECT_FALSE(tonal::SoftBrightnessBand(100, 200, 100, 50).At(99).inside);
}

// The ramps are tested before the outside: in a crossed range (the target outside the limits, or
// the light limit below the dark one) a lightness on a ramp takes the ramp's weight.
TEST(HuemendPass, BrightnessWeightTestsTheRampsFirst) {
  // softnessPercent is the value after the one is added, so 101 stands for softness 100. With
  // limits 100 and 50 the dark ramp runs from 100 to 125, half the way to the target 150, and 110
  // has climbed 10 / 25 = 0.4 of it.
  struct Case {
    const char* what;
    double dark, light, target, softnessPercent, Yl, weight;
  } cases[] = {
      {"inside the full part", 0, 255, 128, 1, 128, 1},
      {"on the dark ramp", 0, 255, 128, 1, 0.64, 0.5},
      {"below the dark limit", 100, 200, 150, 50, 99, 0},
      {"a ramp of no width: its limit has the full weight", 100, 200, 100, 50, 100, 1},
      // Dark 200, light 255, target 100, softness 100 (f 101): the light ramp runs from 98.45 up.
      {"below the dark limit, on the light ramp", 200, 255, 100, 101, 136, (255 - 136) / (255 - 98.45)},
      {"the light limit below the dark one: on the dark ramp", 100, 50, 150, 50, 110, 0.4},
      {"outside both ramps", 100, 50, 150, 50, 90, 0},
  };
  for (const Case& c : cases) {
    const tonal::BrightnessBand band = tonal::SoftBrightnessBand(c.dark, c.light, c.target, c.softnessPercent);
    EXPECT_NEAR(BrightnessWeight(band, c.Yl), c.weight, 1e-9) << c.what;
  }
  // The worked pixel: lightness 136 under the range above, the hue turned by 90 degrees.
  Runner run;
  run.params.shiftSpectrum = 90;
  run.params.useBrightnessRange = 1;
  run.params.darkLimit = 200;
  run.params.target = 100;
  run.params.softness = 100;
  run.params.midtoneEmphasis = 0;
  // The expected pixel fits a mix of the source and its turned colour {114, 161, 111}. The share
  // is the ramp's 119 / 156.55 = 0.76 times the saturation 50 / 238 = 0.21, about 0.1597, so red
  // is 161 - 47 * 0.1597 = 153.49 and green 133 + 28 * 0.1597 = 137.47.
  EXPECT_EQ(run.Pixel({161, 133, 111}), (std::vector<int32_t>{153, 137, 111}));
}

TEST(HuemendPass, CorrectionFigures) {
  struct Case {
    const char* what;
    std::function<void(Parameters&)> set;
    std::vector<int32_t> in, out;
  } cases[] = {
      {"hue shift 180 turns red to cyan", [](Parameters& p) { p.shiftSpectrum = 180; }, {255, 0, 0}, {0, 255, 255}},
      {"and -180 through the other wrap", [](Parameters& p) { p.shiftSpectrum = -180; }, {255, 0, 0}, {0, 255, 255}},
      {"saturate 100 leaves a grey grey", [](Parameters& p) { p.saturate = 100, p.unsaturatedWeight = 100; },
       {100, 100, 100}, {100, 100, 100}},
      {"pushes past white on black: no division by zero", [](Parameters& p) {
         // Black has no saturation, so at the default weight the pushes would leave it alone, as
         // the {90, 90, 90} case shows for a grey.
         p.cyanRed = 100, p.magentaAdjust = 100, p.unsaturatedWeight = 100;
       },
       {0, 0, 0}, {255, 255, 255}},
      {"midtone emphasis keeps black", [](Parameters& p) { p.cyanRed = 100, p.unsaturatedWeight = 100, p.midtoneEmphasis = 1; },
       {0, 0, 0}, {0, 0, 0}},
      {"the saturation weight keeps greys by default", [](Parameters& p) { p.cyanRed = 100; }, {90, 90, 90},
       {90, 90, 90}},
      {"lights 0 keeps a pixel of luma 255", [](Parameters& p) { p.brighten = -50, p.lights = 0, p.unsaturatedWeight = 100; },
       {255, 255, 255}, {255, 255, 255}},
      {"CMYK keeps its fourth plane", [](Parameters& p) { p.shiftSpectrum = 180; }, {255, 0, 0, 77}, {0, 255, 255, 77}},
  };
  for (const Case& c : cases) {
    Runner run;
    // Set before the case's own settings, so that the midtone case can switch it on again.
    run.params.midtoneEmphasis = 0;
    c.set(run.params);
    if (c.in.size() == 4) run.mode = plugInModeCMYKColor;
    EXPECT_EQ(run.Pixel(c.in), c.out) << c.what;
  }
  // The counterpart of the lights 0 case: the same brightness change with lights at its default
  // must darken white, which shows that the zone weight held it there.
  Runner darker;
  darker.params.brighten = -50, darker.params.unsaturatedWeight = 100, darker.params.midtoneEmphasis = 0;
  EXPECT_LT(darker.Pixel({255, 255, 255})[0], 255) << "without the zone the white darkens";
}

TEST(HuemendPass, MaskShowsUnselectedPixelsInThePreview) {
  for (const bool cmyk : {false, true}) {
    Tile src(1, 1, cmyk ? 4 : 3, true);
    if (cmyk) src.Fill({0, 200, 0, 10});
    else src.Fill({0, 200, 0});
    Runner run;
    run.mode = cmyk ? plugInModeCMYKColor : plugInModeRGBColor;
    run.preview = true;
    run.params.useColorRange = 1;
    run.params.fromColor = 118; // a narrow band around red
    // 118 and 138 become hues 9.5 and 244.5, a range through red at 0; the tile's green at 85 lies
    // outside it and must show the mask.
    run.params.toColor = 138;
    run.params.maskOutOfRange = 1;
    const Tile dst = run.Run(src);
    EXPECT_EQ(dst.Get(0, 0, 0), 200);
    EXPECT_EQ(dst.Get(0, 0, 1), 0);
    EXPECT_EQ(dst.Get(0, 0, 2), 64);
    // The source holds 10 in this plane, so 255 has to come from the mask.
    if (cmyk) {
      EXPECT_EQ(dst.Get(0, 0, 3), 255);
    }
  }
}

// The default settings change nothing and the tile has one colour, so the read-out follows from
// the source. Percentages are cut, not rounded: magenta is (255 - 128) / 255 = 49.8 %, shown as
// 49.
TEST(HuemendPass, DropperReadsOutTheAfterPixel) {
  Tile src(5, 5, 3, true);
  src.Fill({255, 128, 0});
  Runner run;
  run.preview = true;
  run.params.dropper = {2, 2, 1, 1};
  run.Run(src);
  const std::pair<int, const char*> texts[] = {{200, "R: 255"}, {201, "G: 128"}, {202, "B: 0"},  {203, "C: 0 %"},
                                               {204, "M: 49 %"}, {205, "Y: 100 %"}, {206, "K: 0 %"}};
  for (const auto& [id, text] : texts) EXPECT_EQ(run.pane.texts[id], text) << id;
  EXPECT_EQ(run.slots[200], 255);
  EXPECT_EQ(run.slots[201], 128);
  EXPECT_EQ(run.slots[202], 0);
}

TEST(HuemendPass, GraduatedDitherIsWiderAtSixteenBits) {
  // Midpoint 0, contrast 0, direction 0: the weight falls from the first row; every plane of every
  // pixel draws once.
  for (const bool eightBit : {true, false}) {
    Tile src(4, 10, 3, eightBit);
    // A half-bright red turned by 180 degrees gains green in step with the weight, so the green
    // plane, 0 in the source, shows the weight falling from the first row to the last.
    src.Fill({src.MaxValue() / 2, 0, 0});
    Runner run;
    run.mode = eightBit ? plugInModeRGBColor : plugInModeRGB48;
    run.params.shiftSpectrum = 180;
    run.params.midtoneEmphasis = 0;
    run.params.useGraduated = 1;
    run.params.gradContrast = 0;
    run.params.photoMode = 0;
    const Tile dst = run.Run(src);
    // 40 pixels of 3 planes make 120 draws at either depth; a sample passed over without a draw
    // would lower the count.
    EXPECT_EQ(run.random.draws, 4 * 10 * 3) << eightBit;
    EXPECT_GT(dst.Get(0, 0, 1), dst.Get(0, 9, 1)) << eightBit;
  }
}

} // namespace

namespace {

// Lab's planes go through the correction as if they were R, G and B.
TEST(HuemendPass, LabIsTreatedAsRGB) {
  Tile src(16, 8, 3, true);
  src.FillPattern(255);
  Runner rgb, lab;
  rgb.params.shiftSpectrum = lab.params.shiftSpectrum = 60;
  lab.mode = plugInModeLabColor;
  EXPECT_EQ(lab.Run(src).bytes, rgb.Run(src).bytes);
  // Without this check, two runs that both left the tile alone would pass the comparison above.
  EXPECT_NE(lab.Run(src).bytes, src.bytes);
}

} // namespace

// One TransformTile call of Umbrafix on small tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Plugins/TestKit/ClipAlertEdges.h"
#include "Plugins/TestKit/PassRunner.h"
#include "Plugins/Umbrafix/Source/UmbrafixPass.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, UmbrafixPassFunctions>;

Runner Grey(int32_t adjust, int32_t grayInclude) {
  Runner run;
  run.mode = plugInModeGrayScale;
  run.params.adjustBlacks = adjust;
  run.params.grayInclude = grayInclude;
  return run;
}

TEST(UmbrafixPass, GreyFigures) {
  struct Case { int32_t adjust, grayInclude, blacks, midtones, in, out; } cases[] = {
      {100, 25, 0, 0, 0, 0},     {100, 25, 0, 0, 30, 7},    {100, 25, 0, 0, 60, 26},  {100, 25, 0, 0, 100, 74},
      {100, 25, 0, 0, 135, 134}, {100, 25, 0, 0, 136, 136}, {100, 25, 0, 0, 220, 220}, {-100, 25, 0, 0, 60, 94},
      {100, 100, 0, 0, 60, 0},   {100, 100, 0, 0, 250, 0},  {100, 0, 0, 0, 60, 35},   {0, 25, 100, 0, 0, 0},
      {0, 25, 100, 0, 30, 18},   {0, 25, 100, 0, 60, 60},   {0, 25, 100, 0, 200, 200},
      // The midtones ramp runs over 127 - 60 levels up to the half 127.5: k(100) = 40/67.
      {0, 100, 0, 100, 100, 40},
  };
  for (const Case& c : cases) {
    Runner run = Grey(c.adjust, c.grayInclude);
    run.params.blacks = c.blacks;
    run.params.midtones = c.midtones;
    EXPECT_EQ(run.Pixel({c.in}), std::vector<int32_t>{c.out})
        << c.adjust << " " << c.grayInclude << " " << c.blacks << " " << c.midtones << " on " << c.in;
  }
}

TEST(UmbrafixPass, ColourFigures) {
  struct Case { int32_t include; std::vector<int32_t> in, out; } cases[] = {
      {25, {60, 40, 40}, {26, 18, 18}},
      {25, {40, 40, 40}, {12, 12, 12}},
      {25, {200, 50, 50}, {200, 50, 50}}, // its spread x 1.875 passes 255
      {100, {200, 50, 50}, {0, 0, 0}},
      {100, {60, 40, 40, 90}, {0, 0, 0, 90}}, // CMYK's black and a fourth plane keep their source
  };
  for (const Case& c : cases) {
    Runner run;
    run.mode = c.in.size() == 4 ? plugInModeCMYKColor : plugInModeRGBColor;
    run.params.adjustBlacks = 100;
    run.params.grayInclude = run.params.colorInclude = c.include;
    EXPECT_EQ(run.Pixel(c.in), c.out) << c.in[0] << "," << c.in[1] << "," << c.in[2];
  }
}

// A hue range of one step either takes the pixel in or leaves it. Red, green, blue and yellow lie at
// 310, 658, 998 and 486; (129, 128, 128) at 309 with a chroma of 39.2, too strong to be faded.
TEST(UmbrafixPass, HuesOnTheCircle) {
  struct Case { std::vector<int32_t> pixel; int32_t hue; } cases[] = {
      {{255, 0, 0}, 310}, {{0, 255, 0}, 658}, {{0, 0, 255}, 998}, {{255, 255, 0}, 486}, {{129, 128, 128}, 309},
  };
  for (const Case& c : cases)
    for (int32_t from : {c.hue - 1, c.hue, c.hue + 1}) {
      Runner run;
      run.params.adjustBlacks = 100;
      run.params.grayInclude = run.params.colorInclude = 100;
      run.params.useColorRange = 1;
      run.params.fromColor = run.params.toColor = from;
      run.params.colorSoftness = 0;
      EXPECT_EQ(run.Pixel(c.pixel), from == c.hue ? std::vector<int32_t>(3, 0) : c.pixel) << c.hue << " range at " << from;
    }
  // Lab takes its hue from a and b about the half 127.5: (100, 200, 128) points along +Cr, hue 256;
  // only L is corrected, with the base amount.
  for (int32_t from : {255, 256, 257}) {
    Runner lab;
    lab.mode = plugInModeLabColor;
    lab.params.adjustBlacks = 100;
    lab.params.grayInclude = 100;
    lab.params.useColorRange = 1;
    lab.params.fromColor = lab.params.toColor = from;
    lab.params.colorSoftness = 0;
    EXPECT_EQ(lab.Pixel({100, 200, 128}), (std::vector<int32_t>{from == 256 ? 0 : 100, 200, 128})) << from;
  }
  // Below a chroma of 33.3 the weight fades: (128, 129, 128) has 32.7 and keeps 1.9 % of itself.
  Runner faded;
  faded.params.adjustBlacks = 100;
  faded.params.grayInclude = faded.params.colorInclude = 100;
  faded.params.useColorRange = 1;
  faded.params.colorSoftness = 0;
  EXPECT_EQ(faded.Pixel({128, 129, 128}), (std::vector<int32_t>{2, 2, 2}));
}

TEST(UmbrafixPass, BrightnessRanges) {
  struct Case { int32_t from, to, softness, in; bool corrected; } cases[] = {
      // Wrapped: 50..200 both included lie outside.
      {200, 50, 0, 49, true},  {200, 50, 0, 50, false}, {200, 50, 0, 125, false},
      {200, 50, 0, 200, false}, {200, 50, 0, 201, true},
      {100, 150, 0, 99, false}, {100, 150, 0, 100, true}, {100, 150, 0, 150, true}, {100, 150, 0, 151, false},
  };
  for (const Case& c : cases) {
    Runner run = Grey(100, 100);
    run.params.useBrightnessRange = 1;
    run.params.fromBrightness = c.from;
    run.params.toBrightness = c.to;
    run.params.brightnessSoftness = c.softness;
    EXPECT_EQ(run.Pixel({c.in})[0], c.corrected ? 0 : c.in) << c.from << ".." << c.to << " on " << c.in;
  }
  // A soft edge halves the weight halfway up its ramp: 100..200 at softness 100 is full at 150.
  Runner soft = Grey(100, 100);
  soft.params.useBrightnessRange = 1;
  soft.params.fromBrightness = 100;
  soft.params.toBrightness = 200;
  soft.params.brightnessSoftness = 100;
  EXPECT_EQ(soft.Pixel({125})[0], 63);
  EXPECT_EQ(soft.Pixel({150})[0], 0);
}

// With a range on, grey and Lab pixels take the base amount alone, and a grey pixel has no hue: the
// colour range's soft edge never reaches it.
TEST(UmbrafixPass, OneChannelRangePathUsesTheBaseAmountOnly) {
  Runner run = Grey(0, 100);
  run.params.blacks = run.params.darks = 100;
  EXPECT_EQ(run.Pixel({30}), std::vector<int32_t>{0}); // no range: the zones act
  run.params.useBrightnessRange = 1;
  EXPECT_EQ(run.Pixel({30}), std::vector<int32_t>{30});
  run.params.adjustBlacks = 100;
  run.params.useColorRange = 1;
  run.params.fromColor = 500;
  run.params.toColor = 600;
  EXPECT_EQ(run.Pixel({30}), std::vector<int32_t>{0});
}

TEST(UmbrafixPass, NeutralPixelsNeverChangeUnderTheColourRange) {
  Tile src(4, 1, 3, true);
  for (int32_t x = 0; x < 4; ++x)
    for (int32_t c = 0; c < 3; ++c) src.Set(x, 0, c, 30 + 60 * x);
  for (int32_t from : {0, 1000}) {
    Runner run;
    run.params.adjustBlacks = 100;
    run.params.useColorRange = 1;
    run.params.fromColor = from;
    run.params.toColor = 20;
    EXPECT_EQ(run.Run(src).bytes, src.bytes) << from;
  }
}

TEST(UmbrafixPass, MaskColourAtEachDepth) {
  struct Case { RGBColor color; double scale; bool lab; std::array<int32_t, 3> mask; } cases[] = {
      {{25700, 0, 8224}, 1.0, false, {200, 0, 64}},
      {{25700, 0, 8224}, tonal::kSixteenBitScale, false, {25700, 0, 8224}},
      {{32768, 32768, 32768}, 1.0, true, {255, 128, 128}},
      {{32768, 32768, 32768}, tonal::kSixteenBitScale, true, {32768, 16448, 16448}},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskAtDepth(c.color, c.scale, c.lab), c.mask) << c.scale << " " << c.lab;
  const Parameters p = testkit::Defaults<Parameters>();
  int32_t slots[256] = {};
  EXPECT_EQ(MakeUmbrafixTileData(plugInModeGrayScale, p, slots, true, 1, 1.0).maskGrey, 88);
}

// Outside the ranges the preview paints the mask (CMYK's black at full) and the applied image keeps
// the source.
TEST(UmbrafixPass, MaskPaintsOutsidePixelsInThePreviewOnly) {
  struct Case { int mode; std::vector<int32_t> in, shown; } cases[] = {
      {plugInModeCMYKColor, {10, 20, 30, 40}, {200, 0, 64, 255}},
      {plugInModeRGBColor, {10, 20, 30}, {200, 0, 64}},
      {plugInModeGrayScale, {10}, {88}},
  };
  for (const Case& c : cases)
    for (bool preview : {false, true}) {
      Runner run;
      run.mode = c.mode;
      run.preview = preview;
      run.params.adjustBlacks = 100;
      run.params.useBrightnessRange = run.params.maskOutOfRange = 1;
      run.params.fromBrightness = 100;
      EXPECT_EQ(run.Pixel(c.in), preview ? c.shown : c.in) << c.mode << " preview " << preview;
    }
}

TEST(UmbrafixPass, NeutralDefaultsAndSourceOnlyPreviews) {
  Runner::ExpectEveryModeUnchanged(13, 7, kAcceptedModes);
  Runner::ExpectSourceOnlyPreviewsUnchanged([](Runner& run) { run.params.adjustBlacks = 80; }, kUmbrafixHistogramCtl);
}

TEST(UmbrafixPass, NoiseDrawsOnlyWhenOn) {
  Runner off;
  off.params.adjustBlacks = 50;
  Tile src(8, 4, 3, true);
  src.FillPattern(255);
  off.Run(src);
  EXPECT_EQ(off.random.draws, 0);
  Runner on;
  on.params.adjustBlacks = 50;
  on.ExpectNoiseWithin(3, 20);
}

class RecordingProgress final : public tonal::RowProgress {
 public:
  void RowDone(int32_t row, int32_t total) override { reports.emplace_back(row, total); }
  std::vector<std::pair<int32_t, int32_t>> reports;
};

// The preview's bar hears of every row counted from the band's own first row (the framework
// answers every 20th), and with the graduated pass over twice the band's rows, never past its end.
TEST(UmbrafixPass, ProgressCountsTheBandsRows) {
  for (bool graduated : {false, true}) {
    Runner run;
    run.params.adjustBlacks = 60;
    run.params.useGraduated = graduated;
    Tile src(6, 60, 3, true), dst(6, 60, 3, true);
    src.FillPattern(255);
    dst = src;
    UmbrafixPassFunctions::FillControlSlots(run.params, run.slots);
    const UmbrafixTileData data =
        UmbrafixPassFunctions::MakeTileData(plugInModeRGBColor, run.params, run.slots, true, 3, 1.0);
    RecordingProgress progress;
    tonal::TransformerContext context{true, 1, 1, run.random, run.pane, progress, run.readout};
    const tonal::TileCall call{6, 60, 3, 0, 6, 7, 52, src.View(), dst.View()};
    UmbrafixPassFunctions::Transform(data, run.slots, call, context);
    const int32_t rows = 45, total = graduated ? 90 : 45;
    ASSERT_EQ(progress.reports.size(), size_t(total)) << graduated;
    for (size_t i = 0; i < progress.reports.size(); ++i) {
      EXPECT_EQ(progress.reports[i].first, int32_t(i)) << graduated;
      EXPECT_EQ(progress.reports[i].second, total) << graduated;
    }
    EXPECT_LT(progress.reports.back().first, total);
    (void)rows;
  }
}

// The graduated jitter is (r mod 11 - 5) x 0.5 levels for directions whose angle lies in
// 135..180 (direction 0 among them) and x 0.05 elsewhere: along a line of equal position the
// blend spreads ten times wider.
TEST(UmbrafixPass, GraduatedJitterByDirection) {
  struct Case { int32_t direction; bool alongRows; int32_t minSpread, maxSpread; } cases[] = {
      {0, true, 3, 6}, {-90, false, 0, 1},
  };
  for (const Case& c : cases) {
    Runner run;
    run.mode = plugInModeGrayScale;
    run.params.adjustBlacks = 100;
    run.params.grayInclude = 100;
    run.params.useGraduated = 1;
    run.params.gradDirection = c.direction;
    run.params.gradContrast = 0;
    run.params.photoMode = 0;
    Tile src(64, 64, 1, true);
    src.Fill({250}); // corrected to 0
    const Tile dst = run.Run(src);
    int32_t lo = 1 << 20, hi = -1;
    for (int32_t i = 0; i < 64; ++i) {
      const int32_t v = c.alongRows ? dst.Get(i, 32, 0) : dst.Get(32, i, 0);
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    EXPECT_GE(hi - lo, c.minSpread) << c.direction;
    EXPECT_LE(hi - lo, c.maxSpread) << c.direction;
  }
}

// From one level down and from the top less one up, in both forms.
TEST(UmbrafixPass, ClipAlertEdges) {
  testkit::ExpectClipAlertEdges<Runner>(testkit::kInclusiveAlerts, [](Runner& run) {
    run.params.blacksAlert = run.params.whitesAlert = 1;
  });
}

} // namespace

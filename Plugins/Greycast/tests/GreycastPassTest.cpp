// One TransformTile call of Greycast on small tiles, with the scan's figures put in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Plugins/Greycast/Source/GreycastPass.h"
#include "Plugins/TestKit/ClipAlertEdges.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using BaseRunner = testkit::PassRunner<Parameters, GreycastPassFunctions>;

struct Runner : BaseRunner {
  Runner() {
    prepare = [this](GreycastTileData& data, const Tile&) { data.stats = stats; };
  }
  Runner(const Runner& other) : Runner() {
    params = other.params;
    stats = other.stats;
  }
  ImageStatistics stats;
};

using Pixel = std::vector<int32_t>;

TEST(GreycastPass, WorkedFigures) {
  struct Case {
    const char* what;
    void (*set)(Runner&);
    Pixel in, out;
  } cases[] = {
      // Tb = ((10 + 10) x 2 / 3) x 100 / 100 = 13: U' = -13 at white.
      {"mass cast", [](Runner& r) { r.params.method = 2, r.stats.k6 = r.stats.k8 = 10; }, {255, 255, 255},
       {255, 255, 226}},
      // The same with the strength halved: Tb = (13 x 50) / 100 = 6.
      {"mass cast at half strength",
       [](Runner& r) { r.params.method = 2, r.params.autoFilter = 50, r.stats.k6 = r.stats.k8 = 10; },
       {255, 255, 255}, {255, 255, 241}},
      // Method 1 reaches full weight above the middle: (200, 200, 200) less Cr 10 -> red falls by 17.9.
      {"midtones, bright", [](Runner& r) { r.params.method = 1, r.stats.k5 = 10; }, {200, 200, 200},
       {182, 209, 200}},
      // Method 0 at Y = 51 weighs 2 x 51 / (3 x 127.5) = 0.2667.
      {"lights, dark", [](Runner& r) { r.params.method = 0, r.stats.k9 = 30; }, {51, 51, 51}, {37, 58, 51}},
      // Correction filter -10: Tb = -18, Tr = 12, weighed by Y / max: red 255 - 1.79 x 12.
      {"filter KB 9", [](Runner& r) { r.params.method = 3, r.params.wratten = -10; }, {255, 255, 255},
       {234, 255, 255}},
      // Pick a colour with the change-to box off: only the sliders act, here none.
      {"pick a colour, neutral", [](Runner& r) { r.params.method = 4; }, {90, 140, 210}, {90, 140, 210}},
      // The picked blue moved onto the change-to grey: its own colour becomes neutral (up to the
      // two colour-difference models' small disagreement).
      {"pick a colour, changed",
       [](Runner& r) {
         r.params.method = 4, r.params.useZoneC = 1;
         r.params.pickedColor = {0, 0, 32768};
         r.params.changeToColor = {16448, 16448, 16448};
       },
       {0, 0, 255}, {30, 29, 29}},
      // Zone A alone at 254 + 1 = 255: the anchor is white, where white keeps its value.
      {"white anchor",
       [](Runner& r) { r.params.method = 5, r.params.useZoneA = 1, r.params.adjustA = 1; }, {255, 255, 255},
       {255, 255, 255}},
      // Zone A alone, a pick (200, 128, 128): offsets (54, 126, 126) peak at L = 254 and fall linearly.
      {"one grey pick, halfway",
       [](Runner& r) {
         r.params.method = 5, r.params.useZoneA = 1;
         r.params.zoneColorA = {25700, 16448, 16448};
       },
       {127, 127, 127}, {154, 190, 190}},
      // Methods 5..9 without a pick in use leave the pixel.
      {"no grey pick", [](Runner& r) { r.params.method = 9; }, {30, 160, 220}, {30, 160, 220}},
      // A method beyond the table runs no method pass.
      {"method 12", [](Runner& r) { r.params.method = 12, r.stats.k9 = 30; }, {30, 160, 220}, {30, 160, 220}},
      // An all-black scan: automatic exposure has nothing to stretch to and is skipped.
      {"exposure of a black scan", [](Runner& r) { r.params.method = 4, r.params.autoExposure = 1; },
       {100, 100, 100}, {100, 100, 100}},
      // x8 = 200: Y is stretched by 255 / 200.
      {"automatic exposure", [](Runner& r) { r.params.method = 4, r.params.autoExposure = 1, r.stats.x8 = 200; },
       {100, 100, 100}, {128, 128, 128}},
      // K (or alpha) comes from the source.
      {"fourth sample", [](Runner& r) { r.params.method = 2, r.stats.k6 = r.stats.k8 = 10; }, {255, 255, 255, 77},
       {255, 255, 226, 77}},
  };
  for (const Case& c : cases) {
    Runner run;
    c.set(run);
    EXPECT_EQ(run.Pixel(c.in), c.out) << c.what;
  }
}

TEST(GreycastPass, GreyPickCurve) {
  // Method 9, zones A (254) and C (170 - 20 = 150) from two neutral picks of luminance 240 and 100:
  // offsets 14 and 50, mixed linearly between the anchors, fading to 0 at black and white.
  Runner run;
  run.params.method = 9;
  run.params.useZoneA = run.params.useZoneC = 1;
  run.params.adjustC = -20;
  run.params.zoneColorA = {30840, 30840, 30840}; // 240
  run.params.zoneColorC = {12850, 12850, 12850}; // 100
  struct Case {
    int32_t grey, out;
  } cases[] = {
      {0, 0},                                      // L < 100: 50 x L / 100
      {50, 75},
      {100, 150},                                  // on the lower anchor
      {170, 202},                                  // 50 x (240 - 170) / 140 + 14 x 70 / 140 = 32
      {240, 254},                                  // on the upper anchor
      {250, 255},                                  // 14 x 5 / 15 = 4.67: 254.67
      {255, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(run.Pixel({c.grey, c.grey, c.grey}), Pixel(3, c.out)) << c.grey;
}

TEST(GreycastPass, BrightnessRangeAndItsMask) {
  // Method 3, KB 9 (Tb = -18, Tr = 12) inside dark 100 .. light 200 with hard edges; the mask
  // colour (green) shows outside in the preview only.
  Tile src(3, 1, 3, true);
  for (int32_t x = 0; x < 3; ++x)
    for (int32_t c = 0; c < 3; ++c) src.Set(x, 0, c, x == 0 ? 50 : x == 1 ? 150 : 250);
  for (const bool preview : {false, true}) {
    Runner run;
    run.preview = preview;
    run.params.method = 3;
    run.params.wratten = -10;
    run.params.brightnessRange = 1;
    run.params.darkLimit = 100;
    run.params.lightLimit = 200;
    run.params.maskOutOfRange = 1;
    const Tile dst = run.Run(src);
    // Inside: full correction, no luminance weight.
    EXPECT_EQ(dst.Get(1, 0, 0), int32_t(std::lround(150 + 1.7875365771 * -12)));
    EXPECT_EQ(dst.Get(1, 0, 2), int32_t(std::lround(150 + 2.2593 * 18)));
    // Outside: the mask's colour difference (green: Cb = -185 x 255 / 714 = -66, Cr = -83) at the
    // pixel's own luminance, or the pixel as it was.
    const int32_t darkRed = preview ? int32_t(std::lround(50 + 1.7875365771 * -83)) : 50;
    EXPECT_EQ(dst.Get(0, 0, 0), std::max(darkRed, 0)) << preview;
    EXPECT_EQ(dst.Get(2, 0, 1), preview ? 255 : 250) << preview;
  }
}

TEST(GreycastPass, PostPass) {
  struct Case {
    const char* what;
    void (*set)(Runner&);
    int32_t grey, out;
  } cases[] = {
      // Y' = Y + (M - Y) Y E / (100 M) - (M - Y) Y E / (400 M): 100 + 155 x 100 x 0.75 / 255.
      {"exposure 1", [](Runner& r) { r.params.exposure = 100; }, 100, 146},
      // E = -80/133: 100 + 155 x 100 x E1 + 100 x E4.
      {"exposure -1", [](Runner& r) { r.params.exposure = -1; }, 100, 100},
      {"exposure -100", [](Runner& r) { r.params.exposure = -100; }, 100, 58},
      {"offset", [](Runner& r) { r.params.offset = 20; }, 100, 120},
      // Y' - (M - Y') x 51 / M: 100 - 155 x 0.2.
      {"black point", [](Runner& r) { r.params.blackpoint = 51; }, 100, 69},
      // Darks 0 weighs by the result's luminance 120: w = 100 x 120 / 127.5 = 94.1 of 120, the rest of 100.
      {"darks", [](Runner& r) { r.params.offset = 20, r.params.darks = 0; }, 100, 119},
  };
  for (const Case& c : cases) {
    Runner run;
    run.params.method = 4;
    c.set(run);
    EXPECT_EQ(run.Pixel({c.grey, c.grey, c.grey}), Pixel(3, c.out)) << c.what;
  }
  // Exposure -1: exactly -80/133 of a level's fraction.
  const double E = -80.0 / 133;
  const double Y = 200;
  const double expected = Y + (255 - Y) * Y * E / (100 * 255) + Y * E / (4 * 255);
  Runner run;
  run.params.method = 4;
  run.params.exposure = -1;
  EXPECT_EQ(run.Pixel({200, 200, 200}), Pixel(3, int32_t(expected + 0.5)));
}

TEST(GreycastPass, DitherActsOnlyThroughThePostPass) {
  Tile src(16, 4, 3, true);
  src.FillPattern(255);
  Runner quiet;
  quiet.params.method = 4;
  quiet.params.antiPosterize = 100;
  EXPECT_EQ(quiet.Run(src).bytes, src.bytes);
  EXPECT_EQ(quiet.random.draws, 0);
  Runner noisy = quiet;
  noisy.params.offset = 1;
  noisy.Run(src);
  EXPECT_EQ(noisy.random.draws, 16 * 4);
}

TEST(GreycastPass, NeutralSettingsLeaveEveryModeUnchanged) {
  // Pick a colour without a change and no post pass; or the grey picks without a pick.
  for (const int32_t method : {4, 7})
    Runner::ExpectEveryModeUnchanged(19, 7, kAcceptedModes, [method](BaseRunner& r) { r.params.method = method; });
}

TEST(GreycastPass, PreviewShowsSourceOnlyWhenAsked) {
  Runner::ExpectSourceOnlyPreviewsUnchanged(
      [](BaseRunner& r) {
        r.params.method = 2;
        r.prepare = [](GreycastTileData& d, const Tile&) { d.stats.k6 = d.stats.k8 = 20; };
      },
      kGreycastHistogramCtl);
}

TEST(GreycastPass, SplitPreviewModeFour) {
  Tile src(200, 2, 3, true);
  src.FillPattern(255);
  Runner applied;
  applied.params.method = 3;
  applied.params.wratten = 12;
  const Tile processed = applied.Run(src);
  Runner shown = applied;
  shown.preview = true;
  shown.params.previewMode = 4;
  testkit::ExpectSplitShowsTheProcessedLeftHalf(src, shown.Run(src), processed, 3);
}

TEST(GreycastPass, PickMarkersAndAlerts) {
  Tile src(30, 30, 3, true);
  src.Fill({128, 128, 128});
  Runner run;
  run.preview = true;
  run.params.method = 4;
  run.params.useZoneB = 1; // a marker whatever the method
  run.params.zoneColorB = {4000, 4000, 4000}; // dark: a white cross
  run.params.pick2X = 30, run.params.pick2Y = 20;
  run.scale = 2; // the picked point (15, 10) in the preview
  const Tile dst = run.Run(src);
  for (int32_t d = -9; d <= 9; ++d) {
    const int32_t expected = std::abs(d) >= 2 && std::abs(d) <= 7 ? 255 : 128;
    EXPECT_EQ(dst.Get(15 + d, 10, 0), expected) << d;
    EXPECT_EQ(dst.Get(15, 10 + d, 2), expected) << d;
  }

  Tile edges(2, 1, 3, true);
  edges.Set(0, 0, 0, 255), edges.Set(0, 0, 1, 255), edges.Set(0, 0, 2, 255);
  Runner alerts;
  alerts.preview = true;
  alerts.params.method = 4;
  alerts.params.whiteAlert = alerts.params.blackAlert = 1;
  const Tile shown = alerts.Run(edges);
  EXPECT_EQ(Pixel({shown.Get(0, 0, 0), shown.Get(0, 0, 1), shown.Get(0, 0, 2)}), Pixel({255, 0, 0}));
  EXPECT_EQ(Pixel({shown.Get(1, 0, 0), shown.Get(1, 0, 1), shown.Get(1, 0, 2)}), Pixel({255, 255, 0}));
}

TEST(GreycastPass, TargetLevels) {
  struct Case {
    int32_t method, zone, adjust, level;
  } cases[] = {{5, 0, 0, 254}, {5, 0, 1, 255}, {5, 0, -10, 244}, {5, 2, -30, 0}, {6, 1, 5, 175},
               {7, 3, -25, 0}, {8, 2, 0, 152}, {9, 5, -26, 0},  {9, 3, 150, 262}, {5, 3, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(greycast::TargetLevel(c.method, c.zone, c.adjust), c.level) << c.method << " " << c.zone;
}

// Above the top less one and below one level; a grey-pick method without picks leaves the samples.
// Greycast has no one-channel path.
TEST(GreycastPass, ClipAlertEdges) {
  testkit::ExpectClipAlertEdges<Runner>(
      testkit::kStrictAlerts,
      [](Runner& run) {
        run.params.method = 5;
        run.params.blackAlert = run.params.whiteAlert = 1;
      },
      false);
}

} // namespace

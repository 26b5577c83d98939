// One TransformTile call of the Monoforge pass on small tiles: the grey of each pixel, the tone
// output, the colour-keeping output, the zones, the preview's alerts, zone colours and markers.
#include <gtest/gtest.h>

#include <vector>

#include "Plugins/Monoforge/Source/MonoforgePass.h"
#include "Plugins/Monoforge/Source/PMonoforge.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, MonoforgePassFunctions>;

int32_t Luma(int32_t r, int32_t g, int32_t b) { return int32_t((76 * r + 150 * g + 29 * b) / 255.0 + 0.5); }

TEST(MonoforgePass, NeutralSettingsGiveTheLuminance) {
  Runner run;
  for (const auto& px : std::vector<std::vector<int32_t>>{{255, 0, 0}, {10, 200, 30}, {128, 128, 128}, {0, 0, 255}}) {
    const int32_t y = Luma(px[0], px[1], px[2]);
    EXPECT_EQ(run.Pixel(px), (std::vector<int32_t>{y, y, y})) << px[0] << " " << px[1] << " " << px[2];
  }
  EXPECT_EQ(run.random.draws, 0) << "no anti-posterize, no draws";
  // A grey image keeps its values: the chain is neutral on one channel.
  run.mode = plugInModeGrayScale;
  EXPECT_EQ(run.Pixel({77}), std::vector<int32_t>{77});
}

TEST(MonoforgePass, SensitivityStepFollowsTheSlidersNotTheOffsets) {
  Runner run;
  const int32_t yellowLuma = Luma(255, 255, 0), blueLuma = Luma(0, 0, 255);
  EXPECT_EQ(run.Pixel({255, 255, 0})[0], yellowLuma) << "sliders at 0: the built-in offsets stay out";
  run.params.RedSens = 1;
  EXPECT_GT(run.Pixel({255, 255, 0})[0], yellowLuma) << "yellow +20 lightens";
  EXPECT_LT(run.Pixel({0, 0, 255})[0], blueLuma) << "blue -20 darkens";
}

TEST(MonoforgePass, OutputFigures) {
  struct Case {
    const char* what;
    void (*set)(Parameters&);
    std::vector<int32_t> in, out;
  } cases[] = {
      {"tone 50 warms the first channel", [](Parameters& p) { p.Tone = 50; }, {100, 100, 100}, {103, 100, 100}},
      {"preserve colours keeps pure red (R 256 limited)", [](Parameters& p) { p.ColorMode = 1; }, {255, 0, 0},
       {255, 0, 0}},
      {"a pure blue filter passes the blue channel",
       [](Parameters& p) {
         p.AddFilter = 1;
         p.Color = 0;
       },
       {200, 100, 50}, {50, 50, 50}},
  };
  for (const Case& c : cases) {
    Runner run;
    c.set(run.params);
    EXPECT_EQ(run.Pixel(c.in), c.out) << c.what;
  }
  // CMYK with tone 0: the first channel lowered by v / 4.9 below M/2 (K at M keeps v).
  Runner cmyk;
  cmyk.mode = plugInModeCMYKColor;
  const std::vector<int32_t> out = cmyk.Pixel({100, 100, 100, 255});
  EXPECT_EQ(out[0], int32_t(100 - 100 / 4.9 + 0.5));
  EXPECT_EQ(out[1], 100);
  EXPECT_EQ(out[3], 255);
}

TEST(MonoforgePass, ZoneALiftsAroundItsPick) {
  Runner run;
  run.params.UseZoneA = 1;
  run.params.BrightnessA = 50;
  run.params.ZoneAValue = {100, 100, 100, 100, 0, 0, 0};
  EXPECT_EQ(run.Pixel({100, 100, 100})[1], 110);
  EXPECT_EQ(run.Pixel({90, 90, 90})[1], 95);
  EXPECT_EQ(run.Pixel({70, 70, 70})[1], 70) << "outside 80..120";
  // Shown in the preview: not applied there, applied on apply.
  run.params.ShowZoneA = 1;
  run.preview = true;
  EXPECT_EQ(run.Pixel({100, 100, 100})[1], 100);
  run.preview = false;
  EXPECT_EQ(run.Pixel({100, 100, 100})[1], 110);
  // Spread 0: the zone is a single grey and leaves it alone.
  run.params.SpreadZoneA = 0;
  EXPECT_EQ(run.Pixel({100, 100, 100})[1], 100);
}

// A script or a replay carries a zone's grey alone: the zone centres on it, not on the pick's
// colour, which no record carries.
TEST(MonoforgePass, AZoneCentresOnItsRecordedGrey) {
  Runner run;
  run.params.UseZoneA = 1;
  run.params.BrightnessA = 50;
  run.params.ZoneAValue = {100, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(run.Pixel({100, 100, 100})[1], 110);
  EXPECT_EQ(run.Pixel({10, 10, 10})[1], 10) << "black lies outside 80..120";
  run.params.ZoneAValue.value = 20000; // a 16-bit grey on an 8-bit image: no level lies in its range
  EXPECT_EQ(run.Pixel({100, 100, 100})[1], 100);
}

TEST(MonoforgePass, PreviewAlertsAndZoneColours) {
  Runner run;
  run.preview = true;
  run.params.HighlightAle = 1;
  run.params.BlackAlert = 1;
  EXPECT_EQ(run.Pixel({255, 254, 254}), (std::vector<int32_t>{255, 0, 0})) << "254.3 is at the limit";
  EXPECT_EQ(run.Pixel({252, 255, 253}), (std::vector<int32_t>{254, 254, 254})) << "253.9 is not";
  EXPECT_EQ(run.Pixel({1, 1, 1}), (std::vector<int32_t>{255, 255, 0})) << "the black alert at 1";
  run.preview = false;
  EXPECT_EQ(run.Pixel({255, 254, 254}), (std::vector<int32_t>{254, 254, 254})) << "never on apply";

  Runner zones;
  zones.preview = true;
  zones.params.ZoneDisplay = 3;
  zones.params.UseZoneA = zones.params.ShowZoneA = 1;
  zones.params.ZoneAValue = {100, 100, 100, 100, 0, 0, 0};
  EXPECT_EQ(zones.Pixel({100, 100, 100}), (std::vector<int32_t>{200, 0, 128}));
  EXPECT_EQ(zones.Pixel({10, 10, 10}), (std::vector<int32_t>{10, 10, 10}));
}

TEST(MonoforgePass, MarkersOnlyWithZoneDisplayTwo) {
  for (const int32_t display : {2, 3}) {
    Runner run;
    run.preview = true;
    run.params.ZoneDisplay = display;
    run.params.UseZoneC = 1;
    run.params.ZoneCValue = {0, 0, 0, 0, 0, 10, 10};
    Tile src(21, 21, 3, true);
    const Tile dst = run.Run(src);
    const bool drawn = display == 2;
    EXPECT_EQ(dst.Get(10 + 7, 10, 0), drawn ? 255 : 0) << display;
    EXPECT_EQ(dst.Get(10 - 2, 10 + 5, 1), drawn ? 128 : 0) << "zone C's three columns";
    EXPECT_EQ(dst.Get(10, 10, 0), 0) << "the centre stays free";
    EXPECT_EQ(dst.Get(10 + 1, 10, 0), 0);
  }
}

TEST(MonoforgePass, TileDataFigures) {
  Parameters p = testkit::Defaults<Parameters>();
  p.ZoneBValue = {0, 200, 100, 50, 0, 0, 0};
  int32_t slots[256] = {};
  FillControlSlots(p, slots);
  const TileData d8 = MakeTileData(plugInModeRGBColor, p, slots, true, 3, 1.0);
  const double unfiltered[7] = {0, -20, 10, -20, 20, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(d8.sens[i], unfiltered[i]);
  EXPECT_EQ(d8.filterSwatch.red, 32768) << "filter off: white";
  EXPECT_EQ(d8.zoneGrey[1], (76 * 200 + 150 * 100 + 29 * 50) / 255) << "a zone that is off: its integer luminance";
  EXPECT_EQ(d8.zoneColor[0][0], 200);
  EXPECT_EQ(d8.zoneColor[0][2], 128);
  // Every 16-bit mode, Lab and multichannel among them, takes the 16-bit constants.
  for (const int32_t mode : {plugInModeRGB48, plugInModeLab48, plugInModeDeepMultichannel}) {
    const TileData d16 = MakeTileData(mode, p, slots, false, 6, tonal::kSixteenBitScale);
    EXPECT_EQ(d16.highLimit, 32639) << mode;
    EXPECT_EQ(d16.lowLimit, 128) << mode;
    EXPECT_EQ(d16.zoneColor[0][0], 25700) << mode;
    EXPECT_EQ(d16.zoneColor[0][2], 16448) << mode;
  }
  // The set-up tests the adjusted sensitivities: with every slider at 0 a zone centre still takes
  // the built-in +20 of yellow, which the pixel pass leaves out.
  p.UseZoneA = 1;
  p.ZoneAValue = {0, 255, 255, 0, 0, 0, 0};
  FillControlSlots(p, slots);
  EXPECT_GT(MakeTileData(plugInModeRGBColor, p, slots, true, 3, 1.0).zoneGrey[0], (76 + 150) * 255 / 255);
  p.AddFilter = 1;
  p.YellowSens = -40;
  FillControlSlots(p, slots);
  const TileData filtered = MakeTileData(plugInModeRGBColor, p, slots, true, 3, 1.0);
  EXPECT_DOUBLE_EQ(filtered.sens[monoforge::kYellow], 0);
  EXPECT_EQ(filtered.filterSwatch.blue, 0);
}

TEST(MonoforgePass, TileDataWithoutALivePreview) {
  Parameters p = testkit::Defaults<Parameters>();
  p.UseZoneB = 1;
  p.ZoneBValue = {0, 128, 128, 128, 0, 0, 0};
  const TileData* d = GetTileData(&p);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->zoneGrey[1], 128);
}

TEST(MonoforgePass, NoiseDrawsOncePerPixel) {
  Runner run;
  run.params.antiposteriz = 100;
  Tile src(8, 4, 3, true);
  run.Run(src);
  EXPECT_EQ(run.random.draws, 32);
}

} // namespace

// One TransformTile call of Skywash on small tiles, and its preview overlays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Plugins/Skywash/Source/SkywashPass.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, SkywashPassFunctions>;

TEST(SkywashPass, DefaultsApplyWhiteAndKeepTheLuma) {
  Runner run; // adjusted colours white: no chroma is added
  // White has no chroma, so only its luma remains: 255 x 0.99609375 = 254.004, stored as 254.
  EXPECT_EQ(run.Pixel({255, 255, 255}), (std::vector<int32_t>{254, 254, 254}));
  // Red overshoots slightly on the way back, to about 255.7, -1.2 and -1.3, and is limited to
  // exactly its old value.
  EXPECT_EQ(run.Pixel({255, 0, 0}), (std::vector<int32_t>{255, 0, 0}));
}

TEST(SkywashPass, ColourOneReachesItsFullChromaWhereTheGradientPoints) {
  Runner run;
  run.params.CL03 = {32768, 0, 0};
  // Otherwise the added chroma would be scaled by the grey's luma, to about half.
  run.params.photographic = 0;
  // Full contrast doubles the distance from 0.5, so the weight reaches its limits of 1 and 0 well
  // before the ends of the tile.
  run.params.contrast = 100;
  Tile src(4, 40, 3, true);
  src.Fill({128, 128, 128});
  const Tile dst = run.Run(src); // direction 0: full at the top
  EXPECT_GT(dst.Get(0, 0, 0), 200);
  for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(dst.Get(0, 39, c), 128, 1) << c; // the untinted grey, luma 127.5
}

TEST(SkywashPass, LeftHalfShownOnTheRightOfAnOddArea) {
  Runner run;
  run.preview = true;
  run.params.previewMode = 4;
  run.params.showdirectio = 0;
  Tile src(11, 1, 3, true);
  // Red climbs by 20 a column, from 10 to 210, so every column can be told apart; green is
  // constant for the moved half.
  for (int32_t x = 0; x < 11; ++x) src.Set(x, 0, 0, 20 * x + 10), src.Set(x, 0, 1, 100), src.Set(x, 0, 2, 50);
  const Tile dst = run.Run(src);
  for (int32_t x = 0; x < 5; ++x) EXPECT_NEAR(dst.Get(x + 6, 0, 1), 100, 1) << x; // columns 0..4 drawn at 6..10
  // Eleven columns leave five on each side of column 5, which belongs to neither half.
  EXPECT_EQ(dst.Get(5, 0, 0), 0); // the divider on the middle column
  // The left side must show the source exactly, without even the rounding loss of the tint.
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(dst.Get(x, 0, 0), src.Get(x, 0, 0)) << x;
}

TEST(SkywashPass, RedReadsOutItsLightnessAndInks) {
  Runner run;
  run.preview = true;
  run.params.showdirectio = 0;
  run.params.dropper = {0, 0, 1, 1};
  run.Pixel({255, 0, 0});
  EXPECT_EQ(run.pane.texts[200], "R: 255");
  EXPECT_EQ(run.pane.texts[207], "L: 29.8 %");
  EXPECT_EQ(run.pane.texts[203], "C: 0 %");
  EXPECT_EQ(run.pane.texts[204], "M: 100 %");
  EXPECT_EQ(run.pane.texts[205], "Y: 100 %");
  EXPECT_EQ(run.pane.texts[206], "K: 0 %");
}

// The dropper's cross inverts every plane but a layer's transparency, with a selection or without.
TEST(SkywashPass, TheDropperMarkerLeavesALayersTransparency) {
  struct Case {
    int filterCase;
    bool transparencyInverted;
  } cases[] = {{filterCaseEditableTransparencyNoSelection, false},
               {filterCaseEditableTransparencyWithSelection, false},
               {filterCaseProtectedTransparencyNoSelection, false},
               {filterCaseFloatingSelection, true}};
  for (const Case& c : cases) {
    Tile src(21, 21, 4, true);
    src.Fill({200, 180, 160, 90});
    std::vector<Tile> shown;
    // The two runs differ only in the last two dropper fields, 0 or 1, so any difference between
    // the results comes from the marker.
    for (int dropper = 0; dropper < 2; ++dropper) {
      Runner run;
      run.preview = true;
      run.filterCase = c.filterCase;
      run.params.showdirectio = 0;
      run.params.dropper = {10, 10, dropper, dropper};
      shown.push_back(run.Run(src));
    }
    bool colourInverted = false, transparencyInverted = false;
    for (int32_t y = 0; y < 21; ++y)
      for (int32_t x = 0; x < 21; ++x) {
        // One inverted pixel anywhere is enough, so the test does not depend on the marker's
        // shape.
        colourInverted |= shown[1].Get(x, y, 0) == 255 - shown[0].Get(x, y, 0);
        transparencyInverted |= shown[1].Get(x, y, 3) != shown[0].Get(x, y, 3);
      }
    EXPECT_TRUE(colourInverted) << "filter case " << c.filterCase;
    // A floating selection is not treated as a layer, so its marker covers all four planes instead
    // of three.
    EXPECT_EQ(transparencyInverted, c.transparencyInverted) << "filter case " << c.filterCase;
  }
}

TEST(SkywashPass, DirectionZeroDrawsAVerticalLineUp) {
  Runner run;
  run.preview = true;
  // With colour one off, and colour two off by default, no chroma is added, so the grey cannot be
  // mistaken for the line's value of 1.
  run.params.useColorOne = 0;
  Tile src(9, 9, 3, true);
  src.Fill({200, 200, 200});
  const Tile dst = run.Run(src);
  // Column 4 and row 4 are the centre of the 9 x 9 tile; the line runs from there to the top edge
  // and must not continue below.
  for (int32_t y = 0; y <= 4; ++y) EXPECT_EQ(dst.Get(4, y, 0), 1) << y;
  EXPECT_NE(dst.Get(4, 6, 0), 1);
}

} // namespace

// One TransformTile call of Sepiacraft on small tiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Plugins/Sepiacraft/Source/SepiacraftPass.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, SepiacraftPassFunctions>;

TEST(SepiacraftPass, CmykTonesThreeInksAndKeepsBlack) {
  Runner run;
  run.mode = plugInModeCMYKColor;
  run.params.CYARED = 20;
  // Grey 128 toned to 147.5 on the first ink, then 0.85 of it.
  EXPECT_EQ(run.Pixel({128, 128, 128, 77}), (std::vector<int32_t>{125, 128, 128, 77}));
}

TEST(SepiacraftPass, TwoPlaneTilesAndAnIdlePreviewAreLeftAlone) {
  {
    Runner run;
    run.params.CYARED = 50;
    EXPECT_EQ(run.Pixel({90, 200}), (std::vector<int32_t>{90, 200}));
  }
  for (int32_t previewMode : {0, 1}) {
    Runner run;
    run.preview = true;
    run.params.previewMode = previewMode;
    run.pane.bitmapWidth = 165, run.pane.bitmapHeight = 50;
    run.params.liveUpdate = previewMode == 1 ? 0 : 1;
    run.params.CYARED = 50;
    EXPECT_EQ(run.Pixel({90, 100, 110}), (std::vector<int32_t>{90, 100, 110})) << previewMode;
    EXPECT_EQ(run.pane.started, -1);
  }
}

TEST(SepiacraftPass, MarkerNearTheEdgeInvertsTheEdgePixelSixTimes) {
  Runner run;
  run.preview = true;
  run.params.multigrade = 20;
  run.params.dropper = {2, 5, 1, 1};
  Tile src(20, 11, 3, true);
  src.Fill({100, 100, 100});
  const Tile dst = run.Run(src);
  const int32_t toned = 100; // grey 100 tones to 99.6
  EXPECT_EQ(dst.Get(0, 5, 0), toned);        // offsets -7..-2 all land here
  EXPECT_EQ(dst.Get(1, 5, 0), 255 - toned);  // offset -1 only
  EXPECT_EQ(dst.Get(2, 5, 0), toned);        // the picked pixel itself
  EXPECT_EQ(dst.Get(3, 5, 0), 255 - toned);
}

TEST(SepiacraftPass, GraduatedEffectFullAtTheBottomForDirection180) {
  Runner run;
  run.params.CYARED = 60;
  run.params.GraduatedEff = 1;
  run.params.Direction = 180;
  run.params.Photomode = 0;
  run.params.Contrast = 100; // c = 20: a hard edge
  Tile src(4, 40, 3, true);
  src.Fill({128, 128, 128});
  const Tile dst = run.Run(src);
  EXPECT_EQ(dst.Get(0, 0, 0), 128);  // top: the source
  EXPECT_EQ(dst.Get(0, 39, 0), 188); // bottom: the toned value
}

TEST(SepiacraftPass, GraduatedContrastIsFiveTimesTheSlider) {
  // Contrast 25 steepens the weight by 5 (25 / 5): it moves from 0 to 1 over about a sixth of the
  // height; read as 25 / 100 the fade would span nearly all 60 rows.
  Runner run;
  run.params.CYARED = 60;
  run.params.GraduatedEff = 1;
  run.params.Direction = 180;
  run.params.Photomode = 0;
  run.params.Contrast = 25;
  Tile src(2, 60, 3, true);
  src.Fill({128, 128, 128});
  const Tile dst = run.Run(src);
  int32_t fading = 0;
  for (int32_t y = 0; y < 60; ++y) fading += dst.Get(0, y, 0) != 128 && dst.Get(0, y, 0) != 188 ? 1 : 0;
  EXPECT_GE(fading, 6);
  EXPECT_LE(fading, 12);
}

} // namespace

// One TransformTile call of Haloclear on small tiles: the worked pixel with and without detail,
// the preview marks, the tone weights, the split preview and the planes it leaves alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Plugins/Haloclear/Source/HaloclearPass.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, HaloclearPassFunctions>;
using Pixel = std::vector<int32_t>;

// The worked pixel (180, 60, 220) in the middle of a 3 x 3 tile whose other pixels have the first
// sample `around`; definition one at its defaults, definition two off.
Pixel Middle(int32_t around, const std::function<void(Runner&)>& set = {}) {
  Tile src(3, 3, 3, true);
  src.Fill({around, 60, 220});
  src.Set(1, 1, 0, 180);
  Runner run;
  run.params.useTwo = 0;
  if (set) set(run);
  const Tile dst = run.Run(src);
  return {dst.Get(1, 1, 0), dst.Get(1, 1, 1), dst.Get(1, 1, 2)};
}

TEST(HaloclearPass, TheWorkedPixel) {
  EXPECT_EQ(Middle(160), (Pixel{108, 98, 181})) << "a neighbour 20 away: detail";
  EXPECT_EQ(Middle(175), (Pixel{180, 60, 220})) << "5 away: no detail at 245";
  EXPECT_EQ(Middle(175, [](Runner& r) { r.params.detailOne = 255; }), (Pixel{108, 98, 181})) << "any difference";
  EXPECT_EQ(Middle(0, [](Runner& r) { r.params.detailOne = 0; }), (Pixel{180, 60, 220})) << "no difference is enough";
  EXPECT_EQ(Middle(160, [](Runner& r) { r.preview = true; }), (Pixel{255, 0, 0})) << "shown in the preview";
  EXPECT_EQ(Middle(160, [](Runner& r) { r.params.lights = 100, r.params.midtones = 50, r.params.darks = 0; }),
            (Pixel{148, 77, 203}));
  EXPECT_EQ(Middle(160, [](Runner& r) { r.params.useOne = 0; }), (Pixel{180, 60, 220}));
  // Definition two after one: its range 100..150 misses the hue 202, so nothing more changes.
  EXPECT_EQ(Middle(160, [](Runner& r) { r.params.useTwo = 1; }), (Pixel{108, 98, 181}));
}

TEST(HaloclearPass, DetailThresholds) {
  struct Case { int32_t detail; bool eightBit; int32_t threshold; } cases[] = {
      {245, true, 10}, {245, false, 1285}, {0, true, 255}, {0, false, 32768}, {255, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DetailThreshold(c.detail, c.eightBit), c.threshold) << c.detail;
}

TEST(HaloclearPass, SplitPreviewShowsTheProcessedLeftPartBesideIt) {
  Tile src(11, 4, 3, true);
  src.FillPattern(255);
  Runner apply;
  apply.params.detailOne = apply.params.detailTwo = 255;
  apply.params.fromOne = 0, apply.params.toOne = 255;
  const Tile processed = apply.Run(src);
  Runner preview = apply;
  preview.preview = true;
  preview.params.previewMode = 4;
  preview.params.showOne = preview.params.showTwo = 0;
  const Tile shown = preview.Run(src);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t c = 0; c < 3; ++c) {
      for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(shown.Get(x, y, c), src.Get(x, y, c)) << x;
      EXPECT_EQ(shown.Get(5, y, c), 0);
    }
  EXPECT_NE(processed.bytes, src.bytes);
  Runner::ExpectSourceOnlyPreviewsUnchanged([](Runner& r) { r.params.detailOne = 255; }, -1);
}

TEST(HaloclearPass, LeavesWhatIsNoColourAlone) {
  // A single target plane, or two, holds no colour: the tile stays as it was.
  for (int32_t planes : {1, 2}) {
    Tile src(6, 5, planes, true);
    src.FillPattern(255);
    Runner run;
    run.params.detailOne = run.params.detailTwo = 255;
    EXPECT_EQ(run.Run(src).bytes, src.bytes) << planes;
  }
  // Black ink and transparency are never written in the apply pass.
  Tile cmyk(8, 6, 5, true);
  cmyk.FillPattern(255);
  Runner run;
  run.mode = plugInModeCMYKColor;
  run.params.detailOne = run.params.detailTwo = 255;
  run.params.fromOne = 0, run.params.toOne = 255;
  const Tile dst = run.Run(cmyk);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x)
      for (int32_t c = 3; c < 5; ++c) ASSERT_EQ(dst.Get(x, y, c), cmyk.Get(x, y, c));
}

} // namespace

// One TransformTile call of the Posterizer on small tiles: the worked figures of both paths, the
// planes each path writes and the split preview.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Plugins/Posterizer/Source/PosterizerPass.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using Runner = testkit::PassRunner<Parameters, PosterizerPassFunctions>;
using Pixel = std::vector<int32_t>;

// One pixel of the given depth through the pass in `mode`, settings changed by `set`.
Pixel Posterize(int mode, bool eightBit, const Pixel& values, const std::function<void(Parameters&)>& set = {}) {
  Runner run;
  run.mode = mode;
  if (set) set(run.params);
  // The tile gets one plane per value, so the length of the list also decides between the grey and
  // the colour path.
  Tile src(1, 1, int32_t(values.size()), eightBit);
  for (size_t c = 0; c < values.size(); ++c) src.Set(0, 0, int32_t(c), values[c]);
  const Tile dst = run.Run(src);
  Pixel out;
  for (int32_t c = 0; c < src.planes; ++c) out.push_back(dst.Get(0, 0, c));
  return out;
}

TEST(PosterizerPass, GreyFigures) {
  // The points work on the snapped level: 240 becomes 212, which the white point lifts to 253.
  // With 16 levels the step is 15 and the top 240, so 249 is not snapped; mode 9 then gives 249 *
  // 249 / 1 = 62001, which the amount step clamps to 255.
  struct Case { int32_t in, out; std::function<void(Parameters&)> set; } cases[] = {
      {85, 42, {}}, {86, 127, {}}, {200, 212, {}},
      {10, 0, [](Parameters& p) { p.blackPoint = 1; }},
      {240, 253, [](Parameters& p) { p.whitePoint = 1; }},
      {252, 220, [](Parameters& p) { p.valueDivisions = 4; }},
      {254, 254, [](Parameters& p) { p.valueDivisions = 4; }},
      // 249 lies above the top level, the white point lifts it to M + 1: mode 9 divides by 1.
      {249, 255, [](Parameters& p) { p.valueDivisions = 16, p.whitePoint = 1, p.outputMode = 9; }},
  };
  for (const Case& c : cases)
    for (int mode : {plugInModeGrayScale, plugInModeDuotone})
      EXPECT_EQ(Posterize(mode, true, {c.in}, c.set), Pixel{c.out}) << "mode " << mode << " in " << c.in;
}

TEST(PosterizerPass, ColourFigures) {
  // Zero switches both snaps off, which leaves only the conversion to luma and chroma and back,
  // and red must survive it exactly.
  auto noLevelsNoSectors = [](Parameters& p) { p.valueDivisions = 0, p.hueDivisions = 0; };
  // White has no chroma, so all three channels follow the luma to 212. Red changes its colour
  // because its luma drops to the lowest level while its hue moves to the centre of its sector,
  // which brings in blue.
  struct Case { Pixel in, out; std::function<void(Parameters&)> set; } cases[] = {
      {{255, 255, 255}, {212, 212, 212}, {}},
      {{255, 0, 0}, {222, 0, 173}, {}},
      {{255, 0, 0}, {255, 0, 0}, noLevelsNoSectors},
      {{255, 0, 0}, {0, 151, 147}, [&](Parameters& p) { noLevelsNoSectors(p), p.hueChange = 100; }},
  };
  for (const Case& c : cases) EXPECT_EQ(Posterize(plugInModeRGBColor, true, c.in, c.set), c.out);
  // At 16 bits a level is 32768 / 3 = 10922 wide, and the top one gives 2 * 10922 + 5461 = 27305.
  EXPECT_EQ(Posterize(plugInModeRGB48, false, {32768, 32768, 32768}), (Pixel{27305, 27305, 27305}));
  EXPECT_EQ(Posterize(plugInModeRGB48, false, {32768, 0, 0},
                      [](Parameters& p) { p.valueDivisions = 0, p.hueDivisions = 0, p.outputMode = 9; }),
            (Pixel{32768, 0, 0}));
  // With the levels off, p equals the source 32768, so mode 9 divides by 1 and yields 2^30; the
  // clamp in the amount step brings it back to 32768.
  EXPECT_EQ(Posterize(plugInModeGray16, false, {32768}, [](Parameters& p) { p.valueDivisions = 0, p.outputMode = 9; }),
            Pixel{32768});
}

TEST(PosterizerPass, PlanesEachPathWrites) {
  // Mode 1 multiplies by the source, which shows what was written: a further plane sent through
  // the mode ends as its own square over 255, so 200 becomes 156, while a plane left alone keeps
  // its value.
  auto multiply = [](Parameters& p) { p.outputMode = 1; };
  // The colour path sends further planes through the mode; the grey path writes its first only.
  EXPECT_EQ(Posterize(plugInModeRGBColor, true, {255, 255, 255, 200}, multiply)[3], 200 * 200 / 255);
  // In the default mode a further plane is combined with itself and comes out unchanged.
  EXPECT_EQ(Posterize(plugInModeRGBColor, true, {255, 255, 255, 200})[3], 200);
  EXPECT_EQ(Posterize(plugInModeGrayScale, true, {200, 77}, multiply), (Pixel{212 * 200 / 255, 77}));
  // Lab takes the grey path despite its four planes: 200 snaps to 212 and gives 212 * 200 / 255 =
  // 166, and the other planes stay.
  EXPECT_EQ(Posterize(plugInModeLabColor, true, {200, 10, 250, 77}, multiply), (Pixel{212 * 200 / 255, 10, 250, 77}));
  EXPECT_EQ(Posterize(plugInModeCMYKColor, true, {255, 255, 255, 100}, multiply)[3], 100 * 100 / 255);
  // One or two planes of a colour mode (a single target channel) have no hue: the grey path.
  EXPECT_EQ(Posterize(plugInModeRGBColor, true, {200}), Pixel{212});
  // The second plane is not written and keeps its 90.
  EXPECT_EQ(Posterize(plugInModeRGBColor, true, {200, 90}), (Pixel{212, 90}));
}

TEST(PosterizerPass, AmountZeroAndModesPastTheListWriteTheSource) {
  // Four planes take in the three colour channels and one further channel.
  Tile src(16, 8, 4, true);
  src.FillPattern(255);
  for (int32_t mode = 0; mode <= 14; ++mode)
    for (int32_t amount : {0, 100}) {
      // At full amount only modes 13 and 14 are checked, as 0 to 12 do change the picture; at
      // amount 0 every mode from 0 to 14 must give the source.
      if (amount == 100 && mode <= 12) continue;
      Runner run;
      run.params.outputMode = mode;
      run.params.amount = amount;
      // Both points are on to push the posterised values further from the source, so any share of
      // them in the output would be noticed.
      run.params.blackPoint = run.params.whitePoint = 1;
      EXPECT_EQ(run.Run(src).bytes, src.bytes) << "mode " << mode << " amount " << amount;
    }
}

TEST(PosterizerPass, SplitPreview) {
  // An odd width of 101 puts the divider on column 50 with 50 columns on either side.
  Tile src(101, 3, 3, true);
  src.FillPattern(255);
  Runner apply;
  // A run without preview supplies the reference for the processed half.
  const Tile processed = apply.Run(src);
  for (int previewMode : {2, 4}) {
    Runner run;
    run.preview = true;
    run.params.previewMode = previewMode;
    const Tile shown = run.Run(src);
    for (int32_t y = 0; y < src.height; ++y)
      for (int32_t x = 0; x < src.width; ++x)
        for (int32_t c = 0; c < 3; ++c) {
          // Left of the divider the source is expected in both modes. Right of it, mode 2 shows
          // the result at the same place, while mode 4 starts the result again from column 0, so x
          // = 51 shows processed column 0.
          int32_t want = src.Get(x, y, c);
          if (x == 50) want = 0;
          else if (previewMode == 2 && x > 50) want = processed.Get(x, y, c);
          else if (previewMode == 4 && x > 50) want = processed.Get(x - 51, y, c);
          ASSERT_EQ(shown.Get(x, y, c), want) << "PrvM " << previewMode << " at " << x << "," << y << "," << c;
        }
  }
  Runner::ExpectSourceOnlyPreviewsUnchanged([](Runner&) {}, -1);
}

TEST(PosterizerPass, TheDividerLeavesALayersTransparency) {
  Tile src(20, 2, 4, true);
  // The fourth value, 99, is the transparency; the default output mode leaves it as it is, so only
  // the divider could change it.
  src.Fill({200, 100, 50, 99});
  Runner run;
  run.preview = true;
  // This case, together with the plane count, tells the divider how many planes are colour.
  run.filterCase = filterCaseEditableTransparencyNoSelection;
  run.params.previewMode = 3;
  const Tile shown = run.Run(src);
  // Column 10 is the middle of a tile 20 wide: the divider sets its colour planes to 0 and must
  // stop before plane 3.
  EXPECT_EQ(shown.Get(10, 0, 0), 0);
  EXPECT_EQ(shown.Get(10, 0, 2), 0);
  EXPECT_EQ(shown.Get(10, 0, 3), 99);
}

} // namespace

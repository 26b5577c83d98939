// The Haloclear filter's colour arithmetic on its worked figures.
#include <gtest/gtest.h>

#include <cmath>

#include "Plugins/Haloclear/Source/FringeMath.h"

namespace {

// The index circle closes on itself: 0 and 255 give the same red, with green near 85 and blue at
// 170. Index 42 falls just short of a sixth of the circle, 42.5, so its green stays a step below
// its red.
TEST(FringeMath, ColoursOfHueIndices) {
  struct Case { int32_t hue; uint16_t r, g, b; } cases[] = {
      {0, 24544, 8096, 8096},   {255, 24544, 8096, 8096}, {42, 24544, 24287, 8096}, {85, 8096, 24544, 8096},
      {100, 8096, 24544, 13878}, {128, 8096, 24287, 24544}, {170, 8096, 8096, 24544}, {212, 24287, 8096, 24544},
  };
  for (const Case& c : cases) {
    const RGBColor colour = fringe::CalculateColor(c.hue);
    EXPECT_EQ(colour.red, c.r) << c.hue;
    EXPECT_EQ(colour.green, c.g) << c.hue;
    EXPECT_EQ(colour.blue, c.b) << c.hue;
  }
}

// Indices are rounded: yellow lies at 255 / 6 = 42.5 and gives 43. For (180, 60, 220) the hue is
// (4 + 120 / 160) / 6 = 0.7917, times 255 is 201.9, so 202. Grey has no hue and gives 0.
TEST(FringeMath, HueIndicesOfPureColours) {
  struct Case { double r, g, b; int32_t hue; } cases[] = {
      {1, 0, 0, 0}, {1, 1, 0, 43}, {0, 1, 0, 85}, {0, 1, 1, 128}, {0, 0, 1, 170}, {1, 0, 1, 213},
      {0.5, 0.5, 0.5, 0}, {180 / 255.0, 60 / 255.0, 220 / 255.0, 202},
  };
  for (const Case& c : cases) EXPECT_EQ(fringe::HueIndex(fringe::HslOf(c.r, c.g, c.b).h), c.hue);
}

// A range with start below end includes both ends. One with start above end runs through 0 and
// leaves both ends out: 240..20 takes 241, 0 and 19, but neither 240 nor 20.
TEST(FringeMath, HueRangesWrapThroughZeroWithoutTheirEnds) {
  struct Case { int32_t start, end, h; bool inside; } cases[] = {
      {20, 240, 20, true},  {20, 240, 240, true}, {20, 240, 19, false}, {240, 20, 240, false},
      {240, 20, 20, false}, {240, 20, 241, true}, {240, 20, 0, true},   {240, 20, 19, true}, {240, 20, 100, false},
  };
  for (const Case& c : cases) EXPECT_EQ(fringe::InHueRange(c.h, c.start, c.end), c.inside) << c.start << ".." << c.end << " " << c.h;
}

TEST(FringeMath, CorrectionOfTheDefaultDefinitionOne) {
  // The factors as DefinitionPass derives them: effect 100, kills 60, 0 and 15, desaturation 30,
  // brightness 0.
  const fringe::Definition one{1.0, 60 / 50.0, 0, 15 / 50.0, 0.7, 1.0};
  const fringe::Hsl hsl = fringe::HslOf(180 / 255.0, 60 / 255.0, 220 / 255.0);
  fringe::FringePixel px{{180, 60, 220}, hsl.l, hsl.s};
  fringe::Correct(px, one, 255);
  EXPECT_EQ(px.c, (std::array<int32_t, 3>{108, 98, 181}));
  // Pure blue keeps itself under any blue kill without desaturation or brightness.
  const fringe::Hsl blue = fringe::HslOf(0, 0, 1);
  fringe::FringePixel b{{0, 0, 255}, blue.l, blue.s};
  fringe::Correct(b, {1.0, 0, 0, 1.0, 1.0, 1.0}, 255);
  EXPECT_EQ(b.c, (std::array<int32_t, 3>{0, 0, 255}));
  // A lifted lightness is kept at the top, never past it.
  fringe::FringePixel bright{{250, 240, 245}, 0.96, 0.5};
  fringe::Correct(bright, {1.0, 1.0, 1.0, 1.0, 1.0, 1e6}, 32768);
  for (int32_t v : bright.c) EXPECT_EQ(v, 32768);
}

} // namespace

// The Posterizer's integer arithmetic on its worked figures and at its edges.
#include <gtest/gtest.h>

#include <cstdint>

#include "Plugins/Posterizer/Source/PosterizeMath.h"

namespace {

using posterize::Steps;

// The step is M / levels in whole numbers, and a value on a boundary belongs to the level below:
// with three levels of 85, 85 gives 42 and 86 gives 85 + 42 = 127. Values beyond the last full
// level stay as they are: four levels of 63 end at 252, so 253 is kept. Zero or negative levels
// change nothing.
TEST(PosterizeMath, ValueLevelsSnapToTheirStartPlusHalfAStep) {
  struct Case { int32_t levels, M, v, out; } cases[] = {
      {3, 255, 0, 42},     {3, 255, 85, 42},    {3, 255, 86, 127},   {3, 255, 170, 127}, {3, 255, 200, 212},
      {3, 255, 255, 212},  {4, 255, 252, 220},  {4, 255, 253, 253},  {4, 255, 255, 255}, {0, 255, 77, 77},
      {-5, 255, 77, 77},   {1, 255, 255, 127},  {3, 32768, 32640, 27305}, {255, 255, 254, 253},
      {255, 255, 255, 254}, {255, 32768, 32640, 32576}, {255, 32768, 32767, 32767}, // 128 a level, 32640 the top
  };
  for (const Case& c : cases)
    EXPECT_EQ(posterize::QuantiseValue(Steps(c.levels, 3, 0, 0, c.M), c.v), c.out)
        << "ValD " << c.levels << " M " << c.M << " v " << c.v;
}

// A full circle is 1024 steps, so a quarter turn is 256. The pairs (-100, -1) and (-100, 1) lie
// just either side of the half turn at 512, and a pair without chroma has the defined hue 0.
TEST(PosterizeMath, HuesOfTheColourDifferences) {
  struct Case { int32_t c1, c2, hue; } cases[] = {
      {0, 0, 0}, {-5, 0, 512}, {7, 0, 0}, {0, 9, 256}, {0, -9, 768}, {-100, -1, 513}, {-100, 1, 511},
      {100, 100, 128}, {100, -100, 896},
  };
  for (const Case& c : cases) EXPECT_EQ(posterize::HueOf(c.c1, c.c2), c.hue) << c.c1 << "," << c.c2;
}

// Three sectors are 1024 / 3 = 341 wide with the centre 170 past the start, so 342 gives 341 + 170
// = 511. Five sectors of 204 end at 1020, and 1021 is kept. The case with a negative shift keeps
// its hue too. With the 50 % shift, hue 100 lies in the wrapped last sector and gives 852 + 170 =
// 1022.
TEST(PosterizeMath, SectorsSnapToTheirCentresAndWrapWithAShift) {
  struct Case { int32_t sectors, shift, hue, out; } cases[] = {
      {3, 0, 0, 170},    {3, 0, 341, 170},  {3, 0, 342, 511},  {3, 0, 1023, 852}, {5, 0, 1021, 1021},
      {3, -10, 300, 300}, {0, 0, 300, 300},
      // 50 % of 341 = 170: sectors start at 170, 511, 852; the last one wraps to 169.
      {3, 50, 100, 1022}, {3, 50, 1000, 1022}, {3, 50, 170, 340},
  };
  for (const Case& c : cases)
    EXPECT_EQ(posterize::SnapHue(Steps(3, c.sectors, c.shift, 0, 255), c.hue), c.out)
        << "HueD " << c.sectors << " SeSh " << c.shift << " hue " << c.hue;
}

TEST(PosterizeMath, ChromaRebuiltAtAHueKeepsItsLargerComponent) {
  // The larger component, 100, is kept and the other follows from the new hue: 170 steps are about
  // 59.8 degrees, and 100 / tan(59.8) is about 58. The sign of c1 changes with the hue.
  const posterize::Chroma red = posterize::RebuildChroma({-33, 100}, 170);
  EXPECT_EQ(red.c1, 58);
  EXPECT_EQ(red.c2, 100);
  // Without chroma there is nothing to scale, and the result must stay 0 at whatever hue is asked
  // for.
  const posterize::Chroma grey = posterize::RebuildChroma({0, 0}, 170);
  EXPECT_EQ(grey.c1, 0);
  EXPECT_EQ(grey.c2, 0);
  // An exact half turn would give 33 and -100; the expected figures are one nearer to zero, so a
  // change in how fractions are dropped shows here.
  const posterize::Chroma turned = posterize::TurnChroma({-33, 100}, 512);
  EXPECT_EQ(turned.c1, 32);
  EXPECT_EQ(turned.c2, -99);
}

TEST(PosterizeMath, BlackAndWhitePoints) {
  // The arguments are value levels, hue sectors, sector shift, hue turn and M. The three levels
  // give 42, 127 and 212, the values most cases below start from.
  const Steps three(3, 3, 0, 0, 255);
  struct Case { int64_t p; bool black, white; int64_t out; } cases[] = {
      {42, true, false, 0},  {127, true, false, 127}, {212, true, false, 212}, {212, false, true, 253},
      {213, false, true, 255}, {42, true, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(posterize::BlackAndWhitePoints(three, c.p, c.black, c.white), c.out) << c.p;
  // One level: h is half, and the black point squares the distance instead of dividing by zero.
  EXPECT_EQ(posterize::BlackAndWhitePoints(Steps(1, 3, 0, 0, 255), 127, true, false), 0);
}

TEST(PosterizeMath, OutputModesAt8And16Bits) {
  // Here p is the posterised value, o the source and r the result. Mode 1 gives 100 * 50 / 255 =
  // 19 and mode 9 gives o * o / (M + 1 - p) = 2500 / 156 = 16. Modes 13 and 40 lie past the list
  // and return the source.
  struct Case { int32_t mode, M; int64_t p, o, r; } cases[] = {
      {0, 255, 100, 50, 100},   {1, 255, 100, 50, 19},     {2, 255, 100, 50, 131},   {3, 255, 100, 50, 39},
      {3, 255, 100, 200, 189},  {4, 255, 100, 50, 69},     {4, 255, 100, 200, 144},  {5, 255, 100, 200, 156},
      {5, 255, 200, 50, 167},   {6, 255, 100, 50, 50},     {7, 255, 100, 50, 100},   {8, 255, 100, 50, 150},
      {9, 255, 100, 50, 16},    {10, 255, 100, 50, 48},    {11, 255, 100, 50, 48},   {12, 255, 100, 50, 170},
      {13, 255, 100, 50, 50},   {40, 255, 100, 50, 50},
      {5, 32768, 10000, 20000, 12207}, // 2 o p / M: the divisor is M at 16 bits too
      {9, 32768, 0, 32768, 32767},     // 32768² / 32769
      {9, 32768, 32768, 32768, int64_t(32768) * 32768}, // the quotient enters the amount whole
      {12, 32768, 32768, 0, 32768},
      {9, 255, 256, 249, 62001},       // a white point's M + 1 divides by 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(posterize::OutputMode(c.mode, c.p, c.o, c.M), c.r) << "mode " << c.mode << " M " << c.M;
}

TEST(PosterizeMath, AmountMixesOverTheSourceInSixtyFourBits) {
  // Results outside 0..M are clamped. The last two rows start from 2^30, which fits 32 bits, but
  // multiplied by an amount of 100 it no longer does.
  struct Case { int64_t r, o; int32_t amount, M, out; } cases[] = {
      {100, 50, 100, 255, 100},  {100, 50, 0, 255, 50},   {100, 50, 50, 255, 75},
      {-80, 50, 100, 255, 0},    {999, 50, 100, 255, 255},
      {int64_t(32768) * 32768, 32768, 100, 32768, 32768}, {int64_t(32768) * 32768, 32768, 0, 32768, 32768},
  };
  for (const Case& c : cases) EXPECT_EQ(posterize::MixAmount(c.r, c.o, c.amount, c.M), c.out) << c.r << " " << c.amount;
}

} // namespace

#include <gtest/gtest.h>

#include "PluginsCommon/Tonal/HueColor.h"

#include <ostream>

// Where the assertions look for them: beside RGBColor.
static bool operator==(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

static std::ostream& operator<<(std::ostream& out, const RGBColor& c) {
  return out << c.red << " " << c.green << " " << c.blue;
}

namespace {

using tonal::SwatchLift;

// 8-bit 226 and 27 (HSL swatch) or 227 and 28 (fixed levels), as host values; both ends of the
// slider meet at cyan.
TEST(HueSwatch, BothFormsFollowTheHueCircle) {
  const struct {
    int32_t v;
    RGBColor hsl;
    RGBColor fixedLevel;
  } cases[] = {
      {128, {29041, 3470, 3470}, {29170, 3598, 3598}},  {43, {3470, 29041, 3470}, {3598, 29170, 3598}},
      {213, {3470, 3470, 29041}, {3598, 3598, 29170}},  {0, {3470, 28784, 29041}, {3598, 28913, 29170}},
      {255, {3470, 28784, 29041}, {3598, 28913, 29170}}, {107, {29041, 16063, 3470}, {29170, 16191, 3598}},
  };
  for (const auto& k : cases) {
    for (const SwatchLift lift : {SwatchLift::Literal, SwatchLift::Computed})
      EXPECT_EQ(tonal::HslSwatchColor(k.v, 0, 255, lift), k.hsl) << k.v;
    EXPECT_EQ(tonal::FixedLevelHueColor(k.v), k.fixedLevel) << k.v;
    RGBColor out{};
    CalculateColor(k.v, out);
    EXPECT_EQ(out, k.fixedLevel) << k.v;
    EXPECT_EQ(CalculateRGBColor(k.v), uint64_t(k.fixedLevel.red) | uint64_t(k.fixedLevel.green) << 16 |
                                          uint64_t(k.fixedLevel.blue) << 32);
  }
}

TEST(HueSwatch, EndsOfTheSliderShareAnIndex) {
  EXPECT_EQ(tonal::HueIndex(0), 128);
  EXPECT_EQ(tonal::HueIndex(255), 128);
  EXPECT_EQ(tonal::HueIndex(128), 0);
  EXPECT_EQ(tonal::HueIndex(129), 254);
}

// The two ways of forming 1 + S differ in the last bit: at a dark lightness one channel lands an
// 8-bit step apart.
TEST(HueSwatch, TheLiteralLiftIsOneBitAboveTheComputedOne) {
  EXPECT_EQ(tonal::HslSwatchColor(9, 0, 34, SwatchLift::Literal), (RGBColor{386, 3855, 3213}));
  EXPECT_EQ(tonal::HslSwatchColor(9, 0, 34, SwatchLift::Computed), (RGBColor{386, 3855, 3084}));
}

TEST(HueSwatch, LightnessFollowsLowAndHigh) {
  // Lightness 0: black; 255: white, whatever the hue (single precision may land one 8-bit step
  // below: 32640 is 254).
  for (const SwatchLift lift : {SwatchLift::Literal, SwatchLift::Computed}) {
    for (int32_t v : {0, 43, 128, 200}) {
      const RGBColor black = tonal::HslSwatchColor(v, 0, 0, lift);
      EXPECT_EQ(black.red + black.green + black.blue, 0) << v;
      const RGBColor white = tonal::HslSwatchColor(v, 255, 255, lift);
      for (uint16_t c : {white.red, white.green, white.blue}) {
        EXPECT_GE(c, 32640) << v;
        EXPECT_LE(c, 32768) << v;
      }
    }
  }
}

} // namespace

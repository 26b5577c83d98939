/*
 * Checks the swatch colour computed from a slider value and a low and high limit: the value sets
 * the hue, the two limits set the lightness.
 */
#include <gtest/gtest.h>

#include "Plugins/Exposure/Source/RangeControls.h"

namespace {

struct SwatchCase {
  int32_t value;
  uint16_t red, green, blue;
};

// A host value is the 8-bit one times 32768 / 255, rounded: 226 gives 29041 and 27 gives 3470. The
// three hues lie 85 apart, a third of 255, around red at 128.
TEST(HueSwatch, StrongMiddleLightHues) {
  // 8-bit 226 and 27, as host values.
  constexpr uint16_t kHigh = 29041, kLow = 3470;
  const SwatchCase cases[] = {
      {128, kHigh, kLow, kLow}, // red
      {43, kLow, kHigh, kLow},  // green
      {213, kLow, kLow, kHigh}, // blue
  };
  for (const SwatchCase& c : cases) {
    const RGBColor color = rangecontrols::CalculateColor(c.value, 0, 255);
    EXPECT_EQ(color.red, c.red) << c.value;
    EXPECT_EQ(color.green, c.green) << c.value;
    EXPECT_EQ(color.blue, c.blue) << c.value;
  }
}

TEST(HueSwatch, EndsOfTheSliderShareTheirColour) {
  EXPECT_EQ(rangecontrols::HueIndex(0), 128);
  EXPECT_EQ(rangecontrols::HueIndex(255), 128);
  const RGBColor a = rangecontrols::CalculateColor(0, 0, 255);
  const RGBColor b = rangecontrols::CalculateColor(255, 0, 255);
  EXPECT_EQ(a.red, b.red);
  EXPECT_EQ(a.green, b.green);
  EXPECT_EQ(a.blue, b.blue);

  // The overload that fills a caller's colour must agree with the one that returns it.
  RGBColor out{};
  rangecontrols::CalculateColor(0, out, 0, 255);
  EXPECT_EQ(out.red, a.red);
  EXPECT_EQ(out.blue, a.blue);
}

TEST(HueSwatch, LightnessFollowsLowAndHigh) {
  // Lightness 0: black; 255: white, whatever the hue (single precision may land one 8-bit step
  // below: 32640 is 254).
  for (int32_t v : {0, 43, 128, 200}) {
    const RGBColor black = rangecontrols::CalculateColor(v, 0, 0);
    // The channels are added as int, so the sum cannot wrap and is zero only when all three are.
    EXPECT_EQ(black.red + black.green + black.blue, 0) << v;
    const RGBColor white = rangecontrols::CalculateColor(v, 255, 255);
    for (uint16_t c : {white.red, white.green, white.blue}) {
      EXPECT_GE(c, 32640) << v;
      EXPECT_LE(c, 32768) << v;
    }
  }
}

} // namespace

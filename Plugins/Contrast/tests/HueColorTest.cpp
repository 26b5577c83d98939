/*
 * Checks three known swatch colours through both forms of CalculateColor, the one returning the
 * colour and the one filling an argument.
 */
#include <gtest/gtest.h>

#include "Plugins/Contrast/Source/HueColor.h"

namespace {

bool operator==(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Both ends of the scale meet at cyan; 128 is red.
TEST(ContrastHueSwatch, FollowsTheHueCircle) {
  const struct {
    int32_t v;
    RGBColor color;
  } cases[] = {{128, {29041, 3470, 3470}}, {0, {3470, 28784, 29041}}, {255, {3470, 28784, 29041}}};
  for (const auto& k : cases) {
    const RGBColor c = CalculateColor(k.v, 0, 255);
    EXPECT_TRUE(c == k.color) << k.v << ": " << c.red << " " << c.green << " " << c.blue;
    // Starts black, which matches none of the expected colours, so a call that wrote nothing would
    // fail.
    RGBColor out{};
    CalculateColor(k.v, out, 0, 255);
    EXPECT_TRUE(out == c) << k.v;
  }
}

} // namespace

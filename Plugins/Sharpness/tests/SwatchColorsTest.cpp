// The hue-range swatches' colours: the luminance each end is drawn at and the chroma of its hue.
#include <gtest/gtest.h>

#include <tuple>

#include "Plugins/Sharpness/Source/SwatchColors.h"

namespace {

using sharpness::GetColorForSwatches;
using sharpness::SwatchLuminance;

auto Channels(const RGBColor& c) { return std::tuple(int(c.red), int(c.green), int(c.blue)); }

TEST(SwatchColors, LuminanceRisesToTheMiddleHueOrIsTheBrightnessRangesMiddle) {
  struct Case {
    bool useBrightness;
    int32_t from, to, hue, luminance;
  };
  const Case cases[] = {{false, 0, 255, 0, 100},   {false, 0, 255, 256, 175}, {false, 0, 255, 512, 250},
                        {false, 0, 255, 513, 250}, {false, 0, 255, 600, 225}, {false, 0, 255, 1023, 101}, {true, 0, 255, 900, 127},
                        {true, 40, 201, 0, 120}};
  for (const Case& c : cases)
    EXPECT_EQ(SwatchLuminance(c.useBrightness, c.from, c.to, c.hue), c.luminance) << c.hue << " " << c.useBrightness;
}

TEST(SwatchColors, EachEndTakesItsHuesChromaAndClampsToTheHostScale) {
  RGBColor from{}, to{};
  GetColorForSwatches(false, 0, 255, 512, 512, from, to);
  EXPECT_EQ(Channels(from), Channels(to));
  // Y 250 at hue 512 (Cb -100): green over the top, blue low.
  EXPECT_EQ(Channels(from), std::tuple(32125, 32768, 2956));
  // Hue 0 at Y 100 (Cb 100, Cr 0): blue over the top.
  GetColorForSwatches(false, 0, 255, 0, 512, from, to);
  EXPECT_EQ(Channels(from), std::tuple(12850, 7068, 32768));
  EXPECT_EQ(Channels(to), std::tuple(32125, 32768, 2956)) << "each end is worked out on its own";
  // The brightness range's middle sets both ends' luminance; the hues still give the chroma.
  GetColorForSwatches(true, 0, 255, 0, 0, from, to);
  EXPECT_EQ(Channels(from), std::tuple(16320, 10537, 32768));
}

} // namespace

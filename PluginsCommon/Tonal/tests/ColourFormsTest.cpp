// The two forms of a colour: integers to host components and back, and the packed slot.
#include <gtest/gtest.h>

#include <cstdint>

#include "PluginsCommon/Tonal/ColourForms.h"

using namespace tonal;

TEST(ColourForms, EveryEightBitValueRoundTrips) {
  for (int32_t v = 0; v <= 255; ++v) {
    EXPECT_EQ(EightBitOf(HostComponentOf(v)), v) << v;
    EXPECT_LE(HostComponentOf(v), 32768) << v;
  }
}

TEST(ColourForms, IntegersGiveHostComponentsAndOutOfRangeOnesClamp) {
  struct Case { int32_t in; uint16_t out; } cases[] = {
      {0, 0}, {128, 16448}, {255, 32768}, {-1, 0}, {256, 32768}, {70000, 32768}, {INT32_MIN, 0}};
  for (const Case& c : cases) EXPECT_EQ(HostComponentOf(c.in), c.out) << c.in;
}

TEST(ColourForms, BothDirectionsThroughOneForm) {
  RGBColor colour{};
  int32_t r = 0, g = 128, b = 255;
  const ColourForm form{&colour, &r, &g, &b};
  IntegersToColour(form);
  EXPECT_EQ(colour.red, 0);
  EXPECT_EQ(colour.green, 16448);
  EXPECT_EQ(colour.blue, 32768);
  colour = {32125, 26086, 22616};
  ColourToIntegers(form);
  EXPECT_EQ(r, 250);
  EXPECT_EQ(g, 203);
  EXPECT_EQ(b, 176);
}

TEST(ColourForms, PackedBytesStayBelow256) {
  struct Case { RGBColor in; int32_t packed; } cases[] = {
      {{32125, 26086, 22616}, 250 + 256 * 203 + 65536 * 176},
      {{32768, 32768, 32768}, 0xFFFFFF},
      {{0, 16384, 32768}, 0 + 256 * 127 + 65536 * 255},
      {{65535, 0, 0}, 255}, // a registry component above the host range keeps to its own byte
  };
  for (const Case& c : cases) EXPECT_EQ(PackColorClamped(c.in), c.packed);
}

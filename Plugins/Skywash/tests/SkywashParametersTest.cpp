// The Skywash record's own rules: the two colour forms and the keys a descriptor leaves out.
#include <gtest/gtest.h>

#include "Plugins/Skywash/Source/SkywashParameters.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

bool Same(const RGBColor& c, uint16_t r, uint16_t g, uint16_t b) { return c.red == r && c.green == g && c.blue == b; }

// The host form is the byte times 32768 / 255, rounded: 250 gives 32125.49, stored as 32125, and
// 203 gives 26085.95, stored as 26086.
TEST(SkywashParameters, InitGivesBothFormsOfEveryColour) {
  const Parameters p = testkit::Defaults<Parameters>();
  EXPECT_TRUE(Same(p.CL01, 32125, 26086, 22616));
  EXPECT_TRUE(Same(p.CL02, 22745, 28913, 32125));
  const int32_t ints[] = {p.ColorOneR,  p.ColorOneG,  p.ColorOneB,  p.ColorTwoR,  p.ColorTwoG,  p.ColorTwoB,
                          p.ColorOnePR, p.ColorOnePG, p.ColorOnePB, p.ColorTwoPR, p.ColorTwoPG, p.ColorTwoPB};
  // The adjusted colours come first, both white, then the two base colours in the same order.
  const int32_t expected[] = {255, 255, 255, 255, 255, 255, 250, 203, 176, 177, 225, 250};
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(ints[i], expected[i]) << i;
  EXPECT_EQ(p.contrast, 25);
}

TEST(SkywashParameters, ADescriptorsIntegersRebuildTheColours) {
  Parameters p = testkit::Defaults<Parameters>();
  // Only the integers change here; the host colours keep their defaults until
  // ReadScriptParametersDone rebuilds them.
  p.ColorOnePR = 0, p.ColorOnePG = 128, p.ColorOnePB = 255;
  p.ColorTwoR = 300; // outside 0..255: clamped before it becomes a host component
  ReadScriptParametersDone(&p);
  EXPECT_TRUE(Same(p.CL01, 0, 16448, 32768));
  // The red of 300 belongs to colour two, so CL03 stays white; CL04's red is limited to 255 and
  // becomes 32768.
  EXPECT_TRUE(Same(p.CL03, 32768, 32768, 32768));
  EXPECT_TRUE(Same(p.CL02, 22745, 28913, 32125));
  EXPECT_EQ(p.CL04.red, 32768);
  // Every 8-bit value comes back from its host colour.
  for (int32_t v = 0; v <= 255; ++v) {
    p.ColorTwoPG = v;
    ColorsToColor(&p);
    // Overwritten with an impossible value, so the check passes only if the way back really writes
    // the field.
    p.ColorTwoPG = -1;
    ColorToColors(&p);
    ASSERT_EQ(p.ColorTwoPG, v);
  }
}

TEST(SkywashParameters, AColourOffLeavesItsKeysOutOfARecord) {
  const char kOne[][5] = {"CLR1", "CLG1", "CLB1", "UCP1", "Gl05", "Gl06"};
  const char kTwo[][5] = {"CLR2", "CLG3", "CLB4", "UCP2", "Gl07", "Gl08"};
  const char kAlways[][5] = {"UC01", "UC02", "CPR1", "CPG1", "CPB1", "CPR2", "CPG3", "CPB4", "Satu"};
  Parameters p = testkit::Defaults<Parameters>(); // colour one on, colour two off
  for (const auto& key : kOne) EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC(key), &p)) << key;
  // True means the key is left out. Swapping the two use flags below must swap the answers for
  // both lists.
  for (const auto& key : kTwo) EXPECT_TRUE(IgnoreScriptParameter(MakeFourCC(key), &p)) << key;
  p.useColorOne = 0, p.useColorTwo = 1;
  for (const auto& key : kOne) EXPECT_TRUE(IgnoreScriptParameter(MakeFourCC(key), &p)) << key;
  for (const auto& key : kTwo) EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC(key), &p)) << key;
  // These keys stay in the record even though colour one is off at this point.
  for (const auto& key : kAlways) EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC(key), &p)) << key;
}

} // namespace

// The Sepiacraft record's own rules: the rainbow scale, the presets, the picked colour's two forms
// and the keys a descriptor leaves out.
#include <gtest/gtest.h>

#include "Plugins/Sepiacraft/Source/SepiacraftParameters.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

// The main colours lie 256 steps apart, from green at 0 over yellow, red and magenta to blue at
// 1024, with cyan at both ends. Between them one channel moves a level per step: 128 past yellow,
// green is 255 - 128 = 127. Strength mixes with white, so a 0 at strength 50 becomes 127.5, and a
// filter switched off is white whatever the strength.
TEST(SepiacraftParameters, RainbowScaleAndStrength) {
  struct Case { int position; bool on; int strength; double r, g, b; } cases[] = {
      {-255, true, 100, 0, 255, 255}, {-128, true, 100, 0, 255, 128}, {0, true, 100, 0, 255, 0},
      {256, true, 100, 255, 255, 0},  {384, true, 100, 255, 127, 0},  {512, true, 100, 255, 0, 0},
      {768, true, 100, 255, 0, 255},  {1024, true, 100, 0, 0, 255},   {1279, true, 100, 0, 255, 255},
      {512, true, 50, 255, 127.5, 127.5}, {512, true, 0, 255, 255, 255}, {384, false, 30, 255, 255, 255},
      // Outside the scale the position is clamped onto its ends.
      {-1000, true, 100, 0, 255, 255}, {5000, true, 100, 0, 255, 255},
  };
  for (const Case& c : cases) {
    // No channel can be -1, so an output left unwritten would show.
    double r = -1, g = -1, b = -1;
    GetColorFromSwatch(c.position, c.on, c.strength, r, g, b);
    EXPECT_DOUBLE_EQ(r, c.r) << c.position << " at " << c.strength;
    EXPECT_DOUBLE_EQ(g, c.g) << c.position << " at " << c.strength;
    EXPECT_DOUBLE_EQ(b, c.b) << c.position << " at " << c.strength;
    double pr = -1, pg = -1, pb = -1;
    // The overload taking pointers has to give exactly the same numbers, so it is compared without
    // a tolerance.
    GetColorFromSwatch(c.position, c.on, c.strength, &pr, &pg, &pb);
    EXPECT_EQ(pr, r);
    EXPECT_EQ(pg, g);
    EXPECT_EQ(pb, b);
  }
}

// Indices -1 and 12 lie just outside the valid rows and must fall back to the neutral row.
TEST(SepiacraftParameters, PresetRowsAndNoSelection) {
  EXPECT_EQ(PresetRow(9), (std::array<int32_t, 4>{-100, 10, 90, 0}));
  EXPECT_EQ(PresetRow(11), (std::array<int32_t, 4>{10, 0, -10, -100}));
  EXPECT_EQ(PresetRow(-1), (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(PresetRow(12), (std::array<int32_t, 4>{0, 0, 0, 0}));
}

TEST(SepiacraftParameters, PickedColourTravelsInBothForms) {
  Parameters p = testkit::Defaults<Parameters>();
  EXPECT_EQ(p.ClrP.red, 32768);
  EXPECT_EQ(p.PColorR, 255);
  p.PColorR = 255, p.PColorG = 128, p.PColorB = 0;
  // This direction goes from the integers to ClrP: 128 x 128.502 is 16448.25, stored as 16448.
  ReadScriptParametersDone(&p);
  EXPECT_EQ(p.ClrP.red, 32768);
  EXPECT_EQ(p.ClrP.green, 16448);
  EXPECT_EQ(p.ClrP.blue, 0);
  p.ClrP = {0, 16384, 32768};
  // The way back cuts as well: 16384 / 128.502 is 127.5, which gives 127.
  ColorToColors(&p);
  EXPECT_EQ(p.PColorR, 0);
  EXPECT_EQ(p.PColorG, 127);
  EXPECT_EQ(p.PColorB, 255);
}

TEST(SepiacraftParameters, SwitchedOffGroupsAreLeftOutOfARecord) {
  // A key has four characters; the fifth holds the terminating zero.
  struct Case { char key[5]; Boolean Parameters::*sw; } cases[] = {
      {"AppP", &Parameters::UseColorPick}, {"ClrR", &Parameters::UseColorPick}, {"ClrB", &Parameters::UseColorPick},
      {"GRDi", &Parameters::GraduatedEff}, {"GRDs", &Parameters::GraduatedEff}, {"GRDp", &Parameters::GraduatedEff},
      {"HuCr", &Parameters::AddFilter},    {"Strn", &Parameters::AddFilter},
  };
  for (const Case& c : cases) {
    Parameters p = testkit::Defaults<Parameters>();
    p.*c.sw = 0;
    EXPECT_TRUE(IgnoreScriptParameter(MakeFourCC(c.key), &p)) << c.key;
    p.*c.sw = 1;
    EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC(c.key), &p)) << c.key;
  }
  // Keys outside the three switched groups are kept for the default record.
  const Parameters p = testkit::Defaults<Parameters>();
  EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC("AddP"), &p));
  EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC("GRDu"), &p));
  EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC("AdFl"), &p));
  EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC("Prst"), &p));
}

TEST(SepiacraftParameters, PresetTravelsAsABooleanAndIsKeptAsItsIndex) {
  const FourCC prst = MakeFourCC("Prst");
  // The counts catch a table without the key, where the loops would pass without checking
  // anything, and a key listed twice.
  int scripted = 0, saved = 0;
  using Tables = DerivedTables<kParameterRows>;
  for (const ControlDesc& row : Tables::Controls)
    if (row.key == prst) {
      EXPECT_EQ(row.type, kParamBoolean);
      ++scripted;
    }
  for (const SavedParamDesc& row : Tables::ParamsToSave)
    if (row.key == prst) {
      EXPECT_EQ(row.type, kParamInteger);
      ++saved;
    }
  EXPECT_EQ(scripted, 1);
  EXPECT_EQ(saved, 1);
}

} // namespace

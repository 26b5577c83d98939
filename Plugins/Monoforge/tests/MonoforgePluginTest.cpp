// The Monoforge bundle's own rules: its enumerations, the image fields, the keys a record leaves out,
// the images it refuses. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Monoforge/Source/MonoforgeParameters.h"
#include "Plugins/TestKit/PluginRun.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

using qlhost::Document;
using testkit::Key;

// Checks the plug-in's parameter side without a dialog. The parameter tests call the enumeration
// hooks, the record filter and the settings tables directly on a record filled with defaults,
// while the fixture's tests send whole documents through a plug-in run to see which images are
// refused and which are accepted. Much of what is pinned here is numbering and key order, on which
// stored records depend.
class MonoforgePlugin : public testkit::PluginFixture {
 protected:
  MonoforgePlugin() : PluginFixture("Monoforge") {}
};

TEST(MonoforgeParameters, Enumerations) {
  Parameters p{};
  InitParameters(&p);
  int32_t out = -1;
  EXPECT_EQ(kPluginTraits.GetValueForEnum(Key("FmTp"), Key("Fm36"), &p, out), 0);
  // Film keys count from 01 and stored values from 0, so Fm36 is 35 and the last film. Fm37 is the
  // first key past the table and gives the error -100.
  EXPECT_EQ(out, 35);
  EXPECT_EQ(kPluginTraits.GetValueForEnum(Key("FmTp"), Key("Fm37"), &p, out), -100);
  EXPECT_EQ(kPluginTraits.GetValueForEnum(Key("ShNt"), Key("ShN3"), &p, out), 0);
  EXPECT_EQ(out, 2);
  out = 7;
  EXPECT_EQ(kPluginTraits.GetValueForEnum(Key("XXXX"), Key("ShN3"), &p, out), -100);
  EXPECT_EQ(out, 7) << "an unknown type leaves the value alone";
  // These keys do not run in step with their values: ShN3 stands for 2 and ShN2 for 3, so the
  // value cannot be worked out from the key's digit.
  EXPECT_EQ(kPluginTraits.GetEnumValue(Key("ShNt"), 3, &p), Key("ShN2"));
  EXPECT_EQ(kPluginTraits.GetEnumValue(Key("FmTp"), 0, &p), Key("Fm01"));
  // Out of the tables: 0, never a read beyond them.
  EXPECT_EQ(kPluginTraits.GetEnumValue(Key("FmTp"), 36, &p), 0u);
  // 0xFFFFFFFF is what -1 becomes as an unsigned value, so the bounds check has to hold for a
  // negative index too.
  EXPECT_EQ(kPluginTraits.GetEnumValue(Key("ShNt"), 0xFFFFFFFFu, &p), 0u);
  EXPECT_EQ(kPluginTraits.GetEnumValue(Key("Othr"), 1, &p), 0u);
  // The film table: row 12, and the default film is the all-zero row.
  const int32_t film12[7] = {-30, 90, 100, 10, -100, -100, -100};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(films[12][i], film12[i]);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(films[p.FilmPresets][i], 0);
  EXPECT_EQ(colors[6], 895);
}

TEST(MonoforgeParameters, ImageFieldsAndDefaults) {
  struct Case {
    int32_t mode;
    Boolean colorImage, cmyk;
  } cases[] = {{plugInModeGrayScale, 0, 0}, {plugInModeCMYK64, 1, 1}, {plugInModeLabColor, 1, 0},
               {plugInModeDuotone16, 0, 0}, {16, 1, 0},               {plugInModeRGBColor, 1, 0}};
  // Both flags follow from the image mode. CMYK sets both, being colour as well, while a duotone
  // counts as no colour image, just like greyscale.
  for (const Case& c : cases) {
    const Parameters p = testkit::DefaultsOn<Parameters>(c.mode);
    EXPECT_EQ(p.ColorImage, c.colorImage) << c.mode;
    EXPECT_EQ(p.CMYKMode, c.cmyk) << c.mode;
  }
  Parameters p{};
  InitParameters(&p);
  EXPECT_EQ(p.FilmPresets, 29);
  // Filter and colour belong together: choosing item 5 in the dialog sets the same 768. Both are
  // filled in although the filter starts switched off.
  EXPECT_EQ(p.ColorFilterC, 5);
  EXPECT_EQ(p.Color, 768);
  EXPECT_EQ(p.Strength, 100);
  EXPECT_EQ(p.AddFilter, 0);
  // Stored in tenths, so 20 is the 2.0 the dialog shows; the print reset returns to this value and
  // to the 92 below.
  EXPECT_EQ(p.Multigrade, 20);
  EXPECT_EQ(p.GrayInclude, 92);
  EXPECT_EQ(p.SpreadZoneA, 20);
  EXPECT_EQ(p.SpreadZoneC, 20);
  EXPECT_EQ(p.HsZm, 1);
  EXPECT_EQ(p.Tab1, 1);
  EXPECT_EQ(p.LiveUpdate, 1);
  // Colours are held in the host's range, where 32768 is full: 200 of 255 gives 25700 and 128
  // gives 16448.
  EXPECT_TRUE(testkit::SameColor(p.ShowZoneAColor, RGBColor{25700, 0, 16448}));
  EXPECT_TRUE(testkit::SameColor(p.BlackAlertColor, RGBColor{32768, 32768, 0}));
}

TEST(MonoforgeParameters, RecordLeavesOutZonesAndFilterWhileOff) {
  Parameters p{};
  InitParameters(&p);
  // Even the zone's own switch is left out, so a record without UseB means that the zone is off.
  for (const char* key : {"UseB", "ValB", "SprB", "ConB", "BrtB", "BalB", "CFil", "Colr"})
    EXPECT_TRUE(IgnoreScriptParameter(Key(key), &p)) << key;
  // The filter's strength is written even while the filter is off, unlike its number and colour.
  for (const char* key : {"Film", "Prsv", "PClr", "AddF", "Strn", "Tone"})
    EXPECT_FALSE(IgnoreScriptParameter(Key(key), &p)) << key;
  p.UseZoneB = 1;
  p.AddFilter = 1;
  for (const char* key : {"UseB", "ValB", "BalB", "CFil", "Colr"}) EXPECT_FALSE(IgnoreScriptParameter(Key(key), &p)) << key;
  // Zones are judged one by one: switching B on does not bring A into the record.
  EXPECT_TRUE(IgnoreScriptParameter(Key("UseA"), &p));
}

TEST(MonoforgeParameters, SettingsFileNamesBothColourKeepingRowsAndTheKeylessAlerts) {
  const auto& controls = kPluginIdentity.Controls;
  EXPECT_EQ(controls.size(), 46u);
  int colourRows = 0, keyless = 0;
  for (const ControlDesc& d : controls) {
    // The name is read as exactly 12 characters, short ones padded with dashes, so the string is
    // built from a range and not up to a terminating zero.
    const std::string name(d.name, d.name + 12);
    if (name == "ColorMode---" || name == "PreserveColo") {
      ++colourRows;
      EXPECT_EQ(d.offset, int32_t(offsetof(Parameters, ColorMode)));
    }
    if (name == "HighlightAle" || name == "BlackAlert--") {
      ++keyless;
      EXPECT_EQ(d.key, 0u);
    }
  }
  EXPECT_EQ(colourRows, 2);
  EXPECT_EQ(keyless, 2);
  // The array carries no count and ends at its first zero key, so a zero among the keys would cut
  // the list short.
  int announced = 0;
  while (kPluginIdentity.DESCRIPTOR_ARRAY[announced] != 0) ++announced;
  EXPECT_EQ(announced, 42);
  EXPECT_EQ(kPluginIdentity.ParamsToSave.size(), 52u);
}

TEST_F(MonoforgePlugin, RefusesMultichannelImages) {
  // One and three channels would match a greyscale or an RGB image, so the refusal has to go by
  // the mode and not by the channel count.
  for (const int32_t channels : {1, 2, 3}) ExpectRefused(qlhost::MakeMultichannelDocument(8, 8, 8, channels), testkit::Settings({}));
}

TEST_F(MonoforgePlugin, TurnsColourGreyInEveryAcceptedMode) {
  for (const int16_t mode : kAcceptedModes)
    for (const bool alpha : {false, true}) {
      Document doc = testkit::Pattern(mode, 40, 30, alpha);
      // Contrast and red sensitivity are moved off 0 so that the run does not stay on neutral
      // settings; what is checked is that it succeeds in each mode, with and without alpha.
      ASSERT_EQ(Run(doc, Options(testkit::Settings({{"Cont", 30}, {"RSns", 40}}))), noErr) << mode;
    }
}

} // namespace

// The Saturation bundle's own rules: the mode's enumeration in descriptors, the keys a record leaves
// out, and the images it refuses. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Saturation/Source/SaturationParameters.h"
#include "Plugins/TestKit/PluginRun.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using testkit::Key;

// The fixture names the plug-in to run; the tests that only question the parameter functions do
// without it.
class SaturationPlugin : public testkit::PluginFixture {
 protected:
  SaturationPlugin() : PluginFixture("Saturation") {}
};

// IgnoreScriptParameter decides from the key and the current parameters whether a key is left out.
// The brightness range stays off throughout, while the mode moves from 3 to 0 and 1.
TEST(SaturationParameters, RecordLeavesOutWhatItsSwitchesTurnOff) {
  Parameters p{};
  InitParameters(&p);
  p.useBrightnessRange = 0;
  p.saturationMode = 3;
  for (const char* key : {"DkLm", "LtLm", "Targ", "SftP", "SatT"})
    EXPECT_TRUE(IgnoreScriptParameter(Key(key), &p)) << key;
  // These keys stay even with the range off and mode 3. SatM is among them, since the mode itself
  // must be recorded whatever its value.
  for (const char* key : {"UTrg", "SatM", "Colr", "GRDu", "ColG", "SatP"})
    EXPECT_FALSE(IgnoreScriptParameter(Key(key), &p)) << key;
  // SatT depends on the mode alone: it was left out in mode 3 and is kept in modes 0 and 1,
  // although the range is still off.
  for (int32_t mode : {0, 1}) {
    p.saturationMode = mode;
    EXPECT_FALSE(IgnoreScriptParameter(Key("SatT"), &p)) << mode;
  }
}

// The two lookups must be inverses of each other. Modes count from 0 and enumerator names from 1,
// so mode 2 is ShM3.
TEST(SaturationParameters, ModeEnumerators) {
  const uint32_t type = Key("ShMt");
  const char* names[] = {"ShM1", "ShM2", "ShM3", "ShM4"};
  for (int32_t mode = 0; mode < 4; ++mode) {
    EXPECT_EQ(kPluginTraits.GetEnumValue(type, uint32_t(mode), nullptr), Key(names[mode]));
    int32_t out = -1;
    EXPECT_EQ(kPluginTraits.GetValueForEnum(type, Key(names[mode]), nullptr, out), 0);
    EXPECT_EQ(out, mode);
  }
  // The 7 is a marker: both failing lookups must return -100 and leave the output alone, so a
  // caller keeps its earlier value.
  int32_t out = 7;
  EXPECT_EQ(kPluginTraits.GetValueForEnum(type, Key("ShM5"), nullptr, out), -100);
  EXPECT_EQ(kPluginTraits.GetValueForEnum(Key("Othr"), Key("ShM1"), nullptr, out), -100);
  EXPECT_EQ(out, 7);
  EXPECT_EQ(kPluginTraits.GetEnumValue(Key("Othr"), 1, nullptr), 0u);
  EXPECT_EQ(kPluginTraits.GetEnumValue(type, 9, nullptr), Key("ShM4")); // past the rows' clamp
  // The index is unsigned, so -2 arrives as 4294967294. It must be read as signed again; taken as
  // a large number it would clamp to the last row, ShM4.
  EXPECT_EQ(kPluginTraits.GetEnumValue(type, uint32_t(-2), nullptr), Key("ShM1")); // below it: the nearest
}

// An enumerator the filter does not know leaves the mode as it was and the rest is still read.
TEST_F(SaturationPlugin, UnknownModeEnumeratorIsSkipped) {
  // SatP carries a valid value beside the bad enumerator, so the test can tell a skipped key from
  // an abandoned record.
  Descriptor d = testkit::Settings({{"SatP", -100}});
  d.PutEnumerated(Key("SatM"), Key("ShMt"), Key("Bad!"));
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 4, 4, 0);
  for (int32_t x = 0; x < 4; ++x) doc.Set(0, x, 0, 200);
  ASSERT_EQ(Run(doc, Options(d)), noErr);
  const Parameters kept = Kept<Parameters>();
  // The record never sets a valid mode, so 2 is the starting value. If the default mode changes,
  // this figure has to change with it.
  EXPECT_EQ(kept.saturationMode, 2);
  EXPECT_EQ(kept.saturate, -100);
}

TEST_F(SaturationPlugin, RefusesImagesWithoutThreeColourPlanes) {
  for (const int16_t mode : {plugInModeGrayScale, plugInModeDuotone, plugInModeGray16})
    for (const bool alpha : {false, true}) ExpectRefused(testkit::Pattern(mode, 8, 8, alpha), testkit::Settings({}));
  // Even three multichannel planes are refused, so the plane count alone does not make an image
  // acceptable.
  for (const int32_t channels : {1, 2, 3}) ExpectRefused(qlhost::MakeMultichannelDocument(8, 8, 8, channels), testkit::Settings({}));
}

TEST_F(SaturationPlugin, RunsEveryAcceptedModeFlatAndWithTransparency) {
  for (const int16_t mode : kAcceptedModes)
    for (const bool alpha : {false, true}) {
      Document doc = testkit::Pattern(mode, 40, 30, alpha);
      // The run changes doc in place, so a copy is needed for the comparison.
      const Document original = doc;
      ASSERT_EQ(Run(doc, Options(testkit::Settings({{"SatP", 80}, {"ColB", 50}}))), noErr) << mode;
      EXPECT_NE(doc, original) << mode << " " << alpha;
    }
}

} // namespace

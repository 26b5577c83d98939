// The Glasswarp bundle run by the real host library: the whole-image pass in every mode, the
// enumeration and recording rules, and the clamps that keep the transform inside its layout.
#include <gtest/gtest.h>

#include <vector>

#include "Host/Document.h"
#include "Plugins/Glasswarp/Source/GlasswarpParameters.h"
#include "Plugins/TestKit/PluginRun.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

using qlhost::Document;
using testkit::Key;
using testkit::Pattern;
using testkit::Settings;

class GlasswarpPlugin : public testkit::PluginFixture {
 protected:
  GlasswarpPlugin() : PluginFixture("Glasswarp") {}
};

TEST_F(GlasswarpPlugin, DefaultsLeaveEveryModeUnchanged) {
  std::vector<int16_t> modes;
  // Taken from the plug-in's own list, so a newly accepted mode is tested without a change here.
  for (const int32_t mode : kAcceptedModes) modes.push_back(int16_t(mode));
  ExpectDefaultsLeaveUnchanged(modes);
}

// One transformer over the whole image: tile size and thread count cannot change the result.
TEST_F(GlasswarpPlugin, EveryChainIsTheSameForEveryLayout) {
  // The third entry is only a base for the pan case below, which adds the distortion type its keys
  // belong to; it does not run by itself.
  const qlhost::Descriptor chains[] = {
      Settings({{"BarV", 40}, {"PinH", 30}, {"UpDn", 20}, {"LfRt", -15}, {"NrWd", 80}}),
      Settings({{"BarH", 50}, {"PinV", 25}, {"Dist", 2}}),
      Settings({{"PBrV", 60}, {"HSqz", 12}, {"ASqz", 40}, {"PUpD", -30}}),
  };
  qlhost::Descriptor contracting = chains[1];
  // The same sliders as the second chain with zoom to fit off, so both settings of that option are
  // covered.
  contracting.PutBoolean(Key("Z2Ft"), false);
  qlhost::Descriptor pan = chains[2];
  pan.PutEnumerated(Key("DtTp"), Key("RhMt"), Key("RhM3"));
  qlhost::Descriptor symmetric = Settings({{"BarP", -35}});
  symmetric.PutEnumerated(Key("DtTp"), Key("RhMt"), Key("RhM1"));
  symmetric.PutEnumerated(Key("Samp"), Key("ShMt"), Key("ShM2"));
  for (const qlhost::Descriptor& d : {chains[0], chains[1], contracting, pan, symmetric})
    ExpectSameForEveryLayout(Pattern(plugInModeRGB48, 300, 211, true), d);
}

TEST_F(GlasswarpPlugin, EnumerationHooks) {
  struct Case {
    const char* type;
    uint32_t index;
    const char* value;
  };
  // KhMt shows that index order is not name order: 1 is KhM3 and 2 is KhM2. An index past the end
  // gives the last value, as 7 does, and 0xFFFFFFFF gives the first, as a negative number would.
  const Case cases[] = {{"ShMt", 0, "ShM1"}, {"ShMt", 2, "ShM3"}, {"RhMt", 1, "RhM2"}, {"KhMt", 1, "KhM3"},
                        {"KhMt", 2, "KhM2"}, {"KhMt", 7, "KhM2"}, {"ShMt", 0xFFFFFFFFu, "ShM1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(kPluginTraits.GetEnumValue(Key(c.type), c.index, nullptr), Key(c.value)) << c.type << " " << c.index;
    // Starts at a value no lookup returns, so a hook that reports success without writing the
    // index fails.
    int32_t index = -5;
    // Clamped indexes do not survive the way back: 7 gives KhM2, which maps to 2.
    if (c.index <= 2) {
      EXPECT_EQ(kPluginTraits.GetValueForEnum(Key(c.type), Key(c.value), nullptr, index), 0);
      EXPECT_EQ(index, int32_t(c.index));
    }
  }
  EXPECT_EQ(kPluginTraits.GetEnumValue(Key("Xxxx"), 0, nullptr), 0u);
  // A value from another enumeration is an error, and the caller's index must stay as it was.
  int32_t untouched = 9;
  EXPECT_EQ(kPluginTraits.GetValueForEnum(Key("ShMt"), Key("RhM2"), nullptr, untouched), -100);
  EXPECT_EQ(untouched, 9);
}

TEST_F(GlasswarpPlugin, RecordedKeysFollowTheDistortionType) {
  Parameters p{};
  p.zoomToFit = 1;
  struct Case {
    int32_t type;
    Boolean zoom;
    const char* key;
    bool ignored;
  };
  // Type 0 uses the symmetric strength and ignores the separate sliders, type 1 the reverse. Type
  // 2 ignores zoom to fit, and the fill method counts for type 1 only while zoom is on. The amount
  // is kept even for type 0.
  const Case cases[] = {
      {0, 1, "BarV", true},  {0, 1, "LfRt", true},  {0, 1, "BarP", false}, {1, 1, "BarP", true},
      {1, 1, "UpDn", false}, {2, 1, "PinH", false}, {2, 1, "Z2Ft", true},  {1, 1, "Z2Ft", false},
      {1, 0, "AtWt", true},  {1, 1, "AtWt", false}, {0, 1, "Dist", false}, {2, 0, "HSqz", false},
  };
  for (const Case& c : cases) {
    p.distortionType = c.type, p.zoomToFit = c.zoom;
    EXPECT_EQ(IgnoreScriptParameter(Key(c.key), &p), c.ignored) << c.key << " type " << c.type;
  }
}

// Scripted values outside the transform's layout are clamped before any pixel code sees them.
TEST_F(GlasswarpPlugin, ScriptedValuesAreClampedToTheTransformsRanges) {
  Document doc = Pattern(plugInModeRGBColor, 64, 48, false);
  // The run must succeed: values out of range are pulled to the nearest limit, not refused. Limits
  // differ by key, so 400 becomes 60 for HSqz while 300 becomes 100 for PUpD.
  ASSERT_EQ(Run(doc, Options(Settings({{"UpDn", 105}, {"LfRt", -105}, {"BarV", 5000}, {"Dist", -3}, {"NrWd", 99999},
                                       {"HSqz", 400}, {"PUpD", 300}, {"BarP", 113}}))),
            noErr);
  const Parameters kept = Kept<Parameters>();
  EXPECT_EQ(kept.upDown, 100);
  EXPECT_EQ(kept.leftRight, -100);
  EXPECT_EQ(kept.verticalBarrel, 100);
  EXPECT_EQ(kept.amount, 0);
  EXPECT_EQ(kept.narrowWidth, 200);
  EXPECT_EQ(kept.horizontalSqueeze, 60);
  EXPECT_EQ(kept.panUpDown, 100);
  EXPECT_EQ(kept.barrelPincushion, 100);
}

// The host's cancel during the whole-image pass ends the run, and the image is left untouched.
TEST_F(GlasswarpPlugin, CancelLeavesTheImage) {
  Document doc = Pattern(plugInModeRGBColor, 90, 70, false);
  const Document original = doc;
  qlhost::RunOptions options = Options(Settings({{"BarV", 30}}));
  // Cancels at the first time the host is asked. The pass corrects the host's copy of the pixels
  // and writes back only after the transform has finished, so a cancel within it must leave the
  // document equal to the copy taken above.
  options.abortRequested = [] { return true; };
  EXPECT_EQ(Run(doc, options), userCanceledErr);
  EXPECT_EQ(qlhost::FirstDifference(doc, original), "");
}

} // namespace

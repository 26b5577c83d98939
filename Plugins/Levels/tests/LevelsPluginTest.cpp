// The Levels bundle run by the real host library, selector sequence and all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Document.h"
#include "Host/Registry.h"
#include "Plugins/Levels/Source/LevelsParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using testkit::Fingerprint;
using testkit::Key;
using testkit::Pattern;
using testkit::Settings;

constexpr const char* kRegistryKey = "Quorvellandis-Levels QL-010200_beta";

class LevelsPlugin : public testkit::PluginFixture {
 protected:
  LevelsPlugin() : PluginFixture("Levels") {}
  Parameters KeptParameters() const { return Kept<Parameters>(); }
};

constexpr int16_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor,
                                      plugInModeRGB48,    plugInModeCMYK64,    plugInModeLab48};

TEST_F(LevelsPlugin, DefaultsLeaveEveryAcceptedModeUnchanged) { ExpectDefaultsLeaveUnchanged(kAcceptedModes); }

TEST_F(LevelsPlugin, RedBalanceZeroSplitsAtTheMiddle) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeRGB48}) {
    Document doc = qlhost::MakeDocument(mode, 256, 2);
    const bool eightBit = mode == plugInModeRGBColor;
    for (int32_t x = 0; x < 256; ++x)
      for (size_t c = 0; c < 3; ++c) doc.Set(c, x, 0, uint16_t(eightBit ? x : x * 128));
    const Document original = doc;
    ASSERT_EQ(Run(doc, Options(Settings({{"RBal", 0}}))), noErr);
    const int32_t M = eightBit ? 255 : 32768;
    for (int32_t x = 0; x < 256; ++x) {
      const int32_t v = original.Get(0, x, 0);
      EXPECT_EQ(doc.Get(0, x, 0), v < (eightBit ? 128 : M / 2) ? 0 : 2 * v - M) << "mode " << mode << " v " << v;
      EXPECT_EQ(doc.Get(1, x, 0), original.Get(1, x, 0));
      EXPECT_EQ(doc.Get(2, x, 0), original.Get(2, x, 0));
    }
  }
}

TEST_F(LevelsPlugin, EachScriptKeyChangesExactlyItsField) {
#define ROW(key, value, field) TESTKIT_KEY_ROW(Parameters, key, value, field)
  const testkit::KeyCase cases[] = {
      ROW("RDar", 11, redDark),       ROW("RLit", 12, redLight),       ROW("RBal", 13, redBalance),
      ROW("GDar", 21, greenDark),     ROW("GLit", 22, greenLight),     ROW("GBal", 23, greenBalance),
      ROW("BDar", 31, blueDark),      ROW("BLit", 32, blueLight),      ROW("BBal", 33, blueBalance),
      ROW("LDar", 41, luminanceDark), ROW("LLit", 42, luminanceLight), ROW("LBal", 43, luminanceBalance),
  };
#undef ROW
  ExpectEachKeyChangesOnlyItsField(cases, [](const testkit::KeyCase& c, const Document& doc, const Document& base) {
    EXPECT_NE(doc, base) << c.key << " left the image as it was";
  });
}

TEST_F(LevelsPlugin, ScriptedValuesAreBroughtIntoRange) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(doc, Options(Settings({{"RDar", 100000}, {"GLit", -5}, {"LBal", 256}}))), noErr);
  const Parameters p = KeptParameters();
  EXPECT_EQ(p.redDark, 255);
  EXPECT_EQ(p.greenLight, 0);
  EXPECT_EQ(p.luminanceBalance, 255);
}

// A registry entry as the plug-in writes one: every ParamsToSave row, in order.
Descriptor RegistryEntry(int32_t balance) {
  Descriptor d;
  d.PutInteger(Key("WinP"), -1);
  d.PutInteger(Key("WinS"), -1);
  d.PutBoolean(Key("EPTm"), true);
  d.PutInteger(Key("PrvM"), 1);
  for (const char* block : {"R", "G", "B", "L"}) {
    d.PutInteger(Key((std::string(block) + "Dar").c_str()), 0);
    d.PutInteger(Key((std::string(block) + "Lit").c_str()), 0);
    d.PutInteger(Key((std::string(block) + "Bal").c_str()), balance);
  }
  d.PutInteger(Key("HTpP"), 0);
  d.PutInteger(Key("HsZm"), 1);
  d.PutData(Key("BlCl"), testkit::RegistryColour(32768, 32768, 0));
  d.PutData(Key("WhCl"), testkit::RegistryColour(32768, 0, 0));
  d.PutBoolean(Key("BlAl"), false);
  d.PutBoolean(Key("WhAl"), false);
  return d;
}

TEST_F(LevelsPlugin, RepeatRunTakesTheBalancesFromTheRegistry) {
  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(kRegistryKey, RegistryEntry(90), true));
  Document doc = Pattern(plugInModeRGBColor, 40, 30, false);
  const Document original = doc;
  ASSERT_EQ(Run(doc, Options()), noErr);
  const Parameters p = KeptParameters();
  for (int32_t balance : {p.redBalance, p.greenBalance, p.blueBalance, p.luminanceBalance}) EXPECT_EQ(balance, 90);
  EXPECT_EQ(p.alertThreshold, 10);
  EXPECT_NE(qlhost::FirstDifference(doc, original), "");
}

TEST_F(LevelsPlugin, SameResultForEveryThreadCountAndTileSize) {
  const Descriptor settings = Settings({{"RDar", 12}, {"RLit", 30}, {"GBal", 70}, {"BDar", 5}, {"BBal", 200},
                                        {"LDar", 9}, {"LLit", 14}, {"LBal", 100}});
  for (int16_t mode : {plugInModeRGBColor, plugInModeCMYK64, plugInModeLabColor}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    const Document original = Pattern(mode, 613, 389, mode == plugInModeRGBColor);
    const Document first = ExpectSameForEveryLayout(original, settings);
    if (mode == plugInModeRGBColor) {
      EXPECT_EQ(first.transparency->plane, original.transparency->plane);
    }
  }
}

TEST_F(LevelsPlugin, RefusesOnePlaneImagesWithANotice) {
  std::vector<Document> docs;
  for (int16_t mode : {plugInModeGrayScale, plugInModeDuotone, plugInModeGray16, plugInModeDuotone16})
    docs.push_back(Pattern(mode, 16, 16, false));
  docs.push_back(qlhost::MakeMultichannelDocument(8, 16, 16, 3, 90));
  for (Document& doc : docs) {
    const Document original = doc;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(doc, Options(Settings({{"RBal", 0}}))), userCanceledErr);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ReportError 17000, 3"), std::string::npos) << log;
    EXPECT_EQ(doc, original);
  }
}

// Pins the output of a fixed photo at fixed settings; a change here changes what users get.
TEST_F(LevelsPlugin, RegressionOfAFixedPhoto) {
  const Document photo = testkit::SamplePhoto("chelsea.png");
  Document plain = photo;
  ASSERT_EQ(Run(plain, Options(Settings({{"RDar", 15}, {"RLit", 20}, {"GBal", 100}, {"BBal", 150}, {"LDar", 10},
                                         {"LLit", 5}, {"LBal", 140}}))),
            noErr);
  EXPECT_EQ(Fingerprint(plain), 13720994865738325847ull);
}

} // namespace

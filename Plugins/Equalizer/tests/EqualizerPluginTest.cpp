// The Equalizer bundle run by the real host library: the scan before the apply pass, the modes,
// the keys and their ranges.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Equalizer/Source/EqualizerParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;
using testkit::Pattern;
using testkit::Settings;

class EqualizerPlugin : public testkit::PluginFixture {
 protected:
  EqualizerPlugin() : PluginFixture("Equalizer") {}
};

constexpr int16_t kModes[] = {plugInModeGrayScale, plugInModeDuotone,   plugInModeRGBColor, plugInModeCMYKColor,
                              plugInModeLabColor,  plugInModeGray16,    plugInModeDuotone16, plugInModeRGB48,
                              plugInModeCMYK64,    plugInModeLab48};

TEST_F(EqualizerPlugin, AmountZeroLeavesEveryModeUnchanged) {
  for (const int16_t mode : kModes)
    for (const bool alpha : {false, true}) {
      Document doc = Pattern(mode, 61, 37, alpha);
      const Document original = doc;
      ASSERT_EQ(Run(doc, Options(Settings({{"Eqal", 0}}))), noErr) << "mode " << mode;
      EXPECT_EQ(doc, original) << "mode " << mode << " alpha " << alpha;
    }
}

TEST_F(EqualizerPlugin, OneResultForEveryLayout) {
  // The graduated effect and the dither draw noise, so they stay off here.
  qlhost::Descriptor settings = Settings({{"Eqal", 80}, {"Dark", 40}, {"FrCl", 900}, {"ToCl", 300}, {"Soft", 30}});
  settings.PutBoolean(testkit::Key("Colr"), true);
  for (const int16_t mode : {plugInModeRGBColor, plugInModeGray16, plugInModeCMYKColor}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    ExpectSameForEveryLayout(Pattern(mode, 613, 389, mode == plugInModeRGBColor), settings);
  }
}

TEST_F(EqualizerPlugin, AFlatGreyBecomesWhite) {
  // One level everywhere: the cumulative table reaches the top at that level.
  Document doc = qlhost::MakeDocument(plugInModeGrayScale, 40, 30, 100);
  ASSERT_EQ(Run(doc, Options()), noErr);
  EXPECT_EQ(doc.Get(0, 7, 9), 255);
}

TEST_F(EqualizerPlugin, RefusesMultichannel) {
  ExpectRefused(qlhost::MakeMultichannelDocument(8, 16, 16, 2, 90), Settings({{"Eqal", 50}}));
}

TEST_F(EqualizerPlugin, EachScriptKeyChangesExactlyItsField) {
#define ROW(key, value, field) TESTKIT_KEY_ROW(Parameters, key, value, field)
  const testkit::KeyCase cases[] = {
      ROW("Eqal", 40, amount),          ROW("Lite", 41, lights),         ROW("MidT", 42, midtones),
      ROW("Dark", 43, darks),           ROW("GRDu", 1, useGraduated),    ROW("GRDi", 44, gradDirection),
      ROW("GRDs", 0, showDirection),    ROW("GRDm", 45, gradMidpoint),   ROW("GRDc", 46, gradContrast),
      ROW("Colr", 1, useColorRange),    ROW("FrCl", 47, fromColor),      ROW("ToCl", 48, toColor),
      ROW("Soft", 49, softnessColor),   ROW("Foll", 1, followSaturation), ROW("HsAP", 50, antiPosterize),
  };
#undef ROW
  ExpectEachKeyChangesOnlyItsField(cases);
}

TEST_F(EqualizerPlugin, ScriptedValuesAreBroughtIntoRange) {
  struct Case { const char* key; int32_t value; int32_t Parameters::*field; int32_t kept; } cases[] = {
      {"Lite", 400, &Parameters::lights, 100},     {"Dark", -20, &Parameters::darks, 0},
      {"FrCl", 5000, &Parameters::fromColor, 1023}, {"GRDi", 540, &Parameters::gradDirection, -180},
      {"GRDi", -200, &Parameters::gradDirection, 160},
  };
  for (const Case& c : cases) {
    StartHost();
    Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
    ASSERT_EQ(Run(doc, Options(Settings({{c.key, c.value}}))), noErr) << c.key;
    EXPECT_EQ(Kept<Parameters>().*c.field, c.kept) << c.key << " " << c.value;
  }
}

} // namespace

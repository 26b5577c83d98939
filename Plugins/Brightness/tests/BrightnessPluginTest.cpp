// The Brightness bundle run by the real host library, selector sequence and all.
#include <gtest/gtest.h>

#include <array>

#include "Host/Document.h"
#include "Host/Registry.h"
#include "Plugins/Brightness/Source/BrightnessParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using qlhost::RunOptions;
using testkit::Fingerprint;
using testkit::Key;
using testkit::Pattern;
using testkit::Settings;

constexpr const char* kRegistryKey = "Quorvellandis-Brightness QL-040300-2";

class BrightnessPlugin : public testkit::PluginFixture {
 protected:
  BrightnessPlugin() : PluginFixture("Brightness") {}
  Parameters KeptParameters() const { return Kept<Parameters>(); }
};

TEST_F(BrightnessPlugin, DefaultsLeaveEveryModeUnchanged) {
  ExpectDefaultsLeaveUnchanged(std::to_array<int16_t>({plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor,
                                                       plugInModeLabColor, plugInModeDuotone, plugInModeGray16,
                                                       plugInModeRGB48, plugInModeCMYK64, plugInModeLab48,
                                                       plugInModeDuotone16}));
}

TEST_F(BrightnessPlugin, FullBrightnessOnMidGreyGives242) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeGrayScale}) {
    Document doc = qlhost::MakeDocument(mode, 40, 30, 128);
    ASSERT_EQ(Run(doc, Options(Settings({{"BrtP", 100}, {"Pres", 100}}))), noErr);
    for (size_t c = 0; c < doc.channels.size(); ++c) {
      EXPECT_EQ(doc.Get(c, 0, 0), 242) << "mode " << mode;
      EXPECT_EQ(doc.Get(c, 39, 29), 242) << "mode " << mode;
    }
  }
}

TEST_F(BrightnessPlugin, TransparencyIsNeverTouched) {
  const Document original = Pattern(plugInModeRGBColor, 64, 64, true);
  Document doc = original;
  ASSERT_EQ(Run(doc, Options(Settings({{"BrtP", 60}, {"BrtO", 30}}))), noErr);
  EXPECT_EQ(doc.transparency->plane, original.transparency->plane);
  EXPECT_NE(doc.channels[0].plane, original.channels[0].plane);
}

TEST_F(BrightnessPlugin, EachScriptKeyChangesExactlyItsField) {
#define ROW(key, value, field) TESTKIT_KEY_ROW(Parameters, key, value, field)
  const testkit::KeyCase cases[] = {
      ROW("BrtP", -37, brightness),   ROW("BrtO", 12, offset),        ROW("Pres", 60, preserveColors),
      ROW("Whit", 20, whites),        ROW("Lite", -30, lights),       ROW("MidT", 15, midtones),
      ROW("Dark", 25, darks),         ROW("Blak", -10, blacks),       ROW("FrCl", 40, fromColor),
      ROW("ToCl", 200, toColor),      ROW("GRDi", 45, gradDirection), ROW("GRDm", 10, gradMidpoint),
      ROW("GRDc", 50, gradContrast),  ROW("GRDd", 7, gradDiffusion),  ROW("HsAP", 5, antiPosterize),
      ROW("Colr", 1, useColorRange),  ROW("GRDu", 1, useGraduated),   ROW("GRDs", 0, showDirection),
      ROW("GRDp", 0, photoMode),
  };
#undef ROW
  Document base = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(base, Options()), noErr);
  EXPECT_EQ(KeptParameters().gradDiffusion, 0);
  ExpectEachKeyChangesOnlyItsField(cases);
}

TEST_F(BrightnessPlugin, ScriptedValuesAreBroughtIntoRange) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(doc, Options(Settings({{"BrtP", 100000}, {"GRDi", -999999}, {"FrCl", 300}}))), noErr);
  const Parameters p = KeptParameters();
  EXPECT_EQ(p.brightness, 100);
  EXPECT_EQ(p.gradDirection, -180);
  EXPECT_EQ(p.fromColor, 255);
}

// A registry entry as the plug-in writes one: every ParamsToSave row, in order.
Descriptor RegistryEntry(int32_t brightness) {
  Descriptor d;
  d.PutInteger(Key("WinP"), -1);
  d.PutInteger(Key("WinS"), -1);
  d.PutBoolean(Key("EPTm"), true);
  d.PutInteger(Key("PrvM"), 1);
  d.PutInteger(Key("Tab2"), 1);
  d.PutInteger(Key("BrtP"), brightness);
  for (const char* key : {"BrtO"}) d.PutInteger(Key(key), 0);
  d.PutInteger(Key("Pres"), 100);
  d.PutInteger(Key("FrCl"), 0);
  d.PutInteger(Key("ToCl"), 255);
  d.PutInteger(Key("Soft"), 50);
  for (const char* key : {"Lite", "MidT", "Dark", "Whit", "Blak", "HsAP", "HTpP"}) d.PutInteger(Key(key), 0);
  d.PutInteger(Key("HsZm"), 1);
  d.PutData(Key("Mask"), testkit::RegistryColour(25700, 0, 8224));
  d.PutData(Key("BlCl"), testkit::RegistryColour(32768, 32768, 0));
  d.PutData(Key("WhCl"), testkit::RegistryColour(32768, 0, 0));
  for (const char* key : {"MOOR", "Colr", "BlAl", "WhAl"}) d.PutBoolean(Key(key), false);
  d.PutInteger(Key("GRDi"), 0);
  d.PutInteger(Key("GRDm"), 0);
  d.PutInteger(Key("GRDc"), 25);
  d.PutInteger(Key("GRDd"), 0);
  d.PutBoolean(Key("GRDu"), false);
  d.PutBoolean(Key("GRDs"), true);
  d.PutBoolean(Key("GRDp"), true);
  return d;
}

TEST_F(BrightnessPlugin, RepeatRunUsesTheRegistryValues) {
  const Document original = Pattern(plugInModeRGBColor, 50, 40, false);
  Document scripted = original;
  ASSERT_EQ(Run(scripted, Options(Settings({{"BrtP", 40}}))), noErr);

  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(kRegistryKey, RegistryEntry(40), true));
  StartHost();
  Document repeated = original;
  ASSERT_EQ(Run(repeated, Options()), noErr);
  EXPECT_EQ(KeptParameters().brightness, 40);
  EXPECT_EQ(qlhost::FirstDifference(repeated, scripted), "");
}

TEST_F(BrightnessPlugin, SameResultForEveryThreadCountAndTileSize) {
  Descriptor ranged = Settings({{"BrtP", 45}, {"BrtO", -8}, {"Pres", 70}, {"Lite", 30}, {"Dark", -40}, {"Blak", 20},
                                {"FrCl", 90}, {"ToCl", 170}});
  ranged.PutBoolean(Key("Colr"), true);
  for (int16_t mode : {plugInModeRGBColor, plugInModeCMYK64, plugInModeGrayScale}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    ExpectSameForEveryLayout(Pattern(mode, 613, 389, mode == plugInModeRGBColor), ranged);
  }
}

TEST_F(BrightnessPlugin, RefusesModesItsPixelPathCannotHandle) {
  ExpectRefused(qlhost::MakeMultichannelDocument(8, 16, 16, 2, 90), Settings({{"BrtP", 50}}));
}

// Pins the output of a fixed photo at fixed settings; a change here changes what users get.
TEST_F(BrightnessPlugin, RegressionOfAFixedPhoto) {
  const Document photo = testkit::SamplePhoto("chelsea.png");
  Descriptor d = Settings({{"BrtP", 40}, {"Pres", 80}, {"Lite", 20}, {"Dark", -30}, {"BrtO", 5}});
  Document plain = photo;
  ASSERT_EQ(Run(plain, Options(d)), noErr);

  d.PutBoolean(Key("Colr"), true);
  d.PutInteger(Key("FrCl"), 100);
  d.PutInteger(Key("ToCl"), 160);
  d.PutBoolean(Key("GRDu"), true);
  d.PutInteger(Key("GRDi"), 60);
  Document graduated = photo;
  RunOptions options = Options(d);
  options.seed = 7; // the graduated jitter draws from each band's generator
  options.threads = 1;
  ASSERT_EQ(Run(graduated, options), noErr);

  EXPECT_EQ(Fingerprint(plain), 13689813260455795774ull);
  EXPECT_EQ(Fingerprint(graduated), 4711664752729017528ull);
}

} // namespace

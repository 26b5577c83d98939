// The Exposure bundle run by the real host library, selector sequence and all.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Host/Document.h"
#include "Host/Registry.h"
#include "Plugins/Exposure/Source/ExposureParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using qlhost::RunOptions;
using testkit::Key;
using testkit::Pattern;

constexpr const char* kRegistryKey = "Quorvellandis-Exposure QL-070500";

class ExposurePlugin : public testkit::PluginFixture {
 protected:
  ExposurePlugin() : PluginFixture("Exposure") {}
};

Descriptor Settings(std::initializer_list<std::pair<const char*, int32_t>> items,
                    std::initializer_list<std::pair<const char*, bool>> switches = {}) {
  Descriptor d = testkit::Settings(items);
  for (const auto& [key, value] : switches) d.PutBoolean(Key(key), value);
  return d;
}

const int16_t kAcceptedModes[] = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor,
                                  plugInModeDuotone,   plugInModeGray16,   plugInModeRGB48,     plugInModeCMYK64,
                                  plugInModeLab48,     plugInModeDuotone16};

TEST_F(ExposurePlugin, DefaultsLeaveEveryModeUnchanged) { ExpectDefaultsLeaveUnchanged(kAcceptedModes); }

TEST_F(ExposurePlugin, OneStopOnMidGreyGives166Or179WithoutPreservedDynamics) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeGrayScale, plugInModeLabColor}) {
    for (const auto& [preserve, expected] : {std::pair{true, 166}, std::pair{false, 179}}) {
      Document doc = qlhost::MakeDocument(mode, 40, 30, 128);
      ASSERT_EQ(Run(doc, Options(Settings({{"ExSt", 100}}, {{"Expr", preserve}}))), noErr);
      const size_t processed = mode == plugInModeLabColor ? 1 : doc.channels.size();
      for (size_t c = 0; c < processed; ++c) {
        EXPECT_EQ(doc.Get(c, 0, 0), expected) << "mode " << mode;
        EXPECT_EQ(doc.Get(c, 39, 29), expected) << "mode " << mode;
      }
    }
  }
}

TEST_F(ExposurePlugin, TransparencyIsNeverTouched) {
  const Document original = Pattern(plugInModeRGBColor, 64, 64, true);
  Document doc = original;
  ASSERT_EQ(Run(doc, Options(Settings({{"ExSt", 60}, {"OffV", 30}}))), noErr);
  EXPECT_EQ(doc.transparency->plane, original.transparency->plane);
  EXPECT_NE(doc.channels[0].plane, original.channels[0].plane);
}

TEST_F(ExposurePlugin, EachScriptKeyChangesExactlyItsField) {
#define ROW(key, value, field) TESTKIT_KEY_ROW(Parameters, key, value, field)
  const testkit::KeyCase cases[] = {
      ROW("Expr", 0, preserveDynamics), ROW("ExSt", -225, exposure),  ROW("OffV", 12, offset),
      ROW("Shad", 20, shadowDepth),     ROW("SatP", -40, saturation),  ROW("Whit", 20, highlights),
      ROW("Lite", -30, lights),         ROW("MidT", 15, midtones),     ROW("Dark", 25, darks),
      ROW("Blak", -10, blacks),         ROW("UTrg", 1, useBrightnessRange), ROW("DkLm", 30, darkLimit),
      ROW("LtLm", 200, lightLimit),     ROW("Targ", 90, target),       ROW("Colr", 1, useColorRange),
      ROW("FrCl", 40, fromColor),       ROW("ToCl", 200, toColor),     ROW("Soft", 80, softness),
      ROW("GRDu", 1, useGraduated),     ROW("GRDi", 45, gradDirection), ROW("GRDs", 0, showDirection),
      ROW("GRDm", 10, gradMidpoint),    ROW("GRDc", 50, gradContrast), ROW("GRDp", 0, photoMode),
      ROW("HsAP", 5, antiPosterize),
  };
#undef ROW
  ExpectEachKeyChangesOnlyItsField(cases);
}

TEST_F(ExposurePlugin, ScriptedValuesAreBroughtIntoRange) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(doc, Options(Settings({{"ExSt", 100000}, {"Shad", 255}, {"Targ", 300}, {"GRDi", -999999}}))), noErr);
  const Parameters p = Kept<Parameters>();
  EXPECT_EQ(p.exposure, 999);
  EXPECT_EQ(p.shadowDepth, 100);
  EXPECT_EQ(p.target, 255);
  EXPECT_EQ(p.gradDirection, -180);
}

TEST_F(ExposurePlugin, ImageModeFlagsDescribeEachRun) {
  struct Case { int16_t mode; bool greyLike, rgb, cmyk, lab; };
  for (const Case& c : {Case{plugInModeGrayScale, 1, 0, 0, 0}, Case{plugInModeLab48, 1, 0, 0, 1},
                        Case{plugInModeCMYKColor, 0, 0, 1, 0}, Case{plugInModeRGB48, 0, 1, 0, 0},
                        Case{plugInModeDuotone16, 1, 0, 0, 0}}) {
    Document doc = qlhost::MakeDocument(c.mode, 4, 4, 100);
    ASSERT_EQ(Run(doc, Options()), noErr) << c.mode;
    const Parameters p = Kept<Parameters>();
    EXPECT_EQ(bool(p.isGreyLike), c.greyLike) << c.mode;
    EXPECT_EQ(bool(p.isRGB), c.rgb) << c.mode;
    EXPECT_EQ(bool(p.isCMYK), c.cmyk) << c.mode;
    EXPECT_EQ(bool(p.isLab), c.lab) << c.mode;
  }
}

// A registry entry as the plug-in writes one: every ParamsToSave row, in order.
Descriptor RegistryEntry(int32_t exposure) {
  Descriptor d;
  d.PutInteger(Key("WinP"), -1);
  d.PutInteger(Key("WinS"), -1);
  d.PutBoolean(Key("EPTm"), true);
  d.PutInteger(Key("PrvM"), 1);
  d.PutInteger(Key("Tab2"), 1);
  d.PutInteger(Key("ExSt"), exposure);
  for (const char* key : {"OffV", "Shad", "SatP", "Lite", "MidT", "Dark", "Whit", "Blak", "DkLm"})
    d.PutInteger(Key(key), 0);
  d.PutInteger(Key("LtLm"), 255);
  d.PutInteger(Key("Targ"), 0);
  d.PutInteger(Key("FrCl"), 0);
  d.PutInteger(Key("ToCl"), 255);
  d.PutInteger(Key("Soft"), 50);
  d.PutInteger(Key("HsAP"), 0);
  d.PutInteger(Key("HTpP"), 0);
  d.PutInteger(Key("HsZm"), 1);
  d.PutData(Key("BlCl"), testkit::RegistryColour(32768, 32768, 0));
  d.PutData(Key("WhCl"), testkit::RegistryColour(32768, 0, 0));
  d.PutData(Key("Mask"), testkit::RegistryColour(25700, 0, 8224));
  d.PutBoolean(Key("Expr"), false);
  for (const char* key : {"BlAl", "WhAl", "UTrg", "Colr", "MOOR"}) d.PutBoolean(Key(key), false);
  d.PutInteger(Key("GRDi"), 0);
  d.PutInteger(Key("GRDm"), 0);
  d.PutInteger(Key("GRDc"), 25);
  d.PutBoolean(Key("GRDu"), false);
  d.PutBoolean(Key("GRDs"), true);
  d.PutBoolean(Key("GRDp"), true);
  return d;
}

TEST_F(ExposurePlugin, RepeatRunUsesTheRegistryValues) {
  const Document original = Pattern(plugInModeRGBColor, 50, 40, false);
  Document scripted = original;
  ASSERT_EQ(Run(scripted, Options(Settings({{"ExSt", -225}}, {{"Expr", false}}))), noErr);

  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(kRegistryKey, RegistryEntry(-225), true));
  StartHost();
  Document repeated = original;
  ASSERT_EQ(Run(repeated, Options()), noErr);
  EXPECT_EQ(Kept<Parameters>().exposure, -225);
  EXPECT_EQ(Kept<Parameters>().preserveDynamics, 0);
  EXPECT_EQ(qlhost::FirstDifference(repeated, scripted), "");
}

TEST_F(ExposurePlugin, SameResultForEveryThreadCountAndTileSize) {
  const Descriptor settings =
      Settings({{"ExSt", 135}, {"OffV", -8}, {"Shad", 6}, {"SatP", 30}, {"Lite", 30}, {"Dark", -40}, {"Blak", 20},
                {"DkLm", 20}, {"LtLm", 230}, {"Targ", 120}, {"FrCl", 90}, {"ToCl", 170}},
               {{"Expr", false}, {"UTrg", true}, {"Colr", true}});
  for (int16_t mode : {plugInModeRGBColor, plugInModeCMYK64, plugInModeGrayScale}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    ExpectSameForEveryLayout(Pattern(mode, 613, 389, mode == plugInModeRGBColor), settings);
  }
}

TEST_F(ExposurePlugin, RefusesModesItsPixelPathCannotHandle) {
  for (int32_t channels : {1, 2, 4}) {
    Document doc = qlhost::MakeMultichannelDocument(8, 16, 16, channels, 90);
    const Document original = doc;
    EXPECT_EQ(Run(doc, Options(Settings({{"ExSt", 50}}))), userCanceledErr) << channels;
    EXPECT_EQ(doc, original);
  }
}

// The passes see whole pixels whatever is targeted: the targeted channels come out as in a run on
// the whole image, the others as they were.
TEST_F(ExposurePlugin, PartlyTargetedImagesChangeOnlyTheTargetedChannels) {
  struct Case { int16_t mode; std::vector<size_t> untargeted; }; // AllChannels order
  for (const Case& c : {Case{plugInModeRGBColor, {0, 2}}, Case{plugInModeCMYK64, {3}}, Case{plugInModeLabColor, {1, 2}},
                        Case{plugInModeGrayScale, {0}}, Case{plugInModeRGBColor, {3}}, Case{plugInModeRGB48, {0, 1, 2}}}) {
    // The graduated effect counts the colour channels by the filter case.
    RunOptions options = Options(Settings({{"ExSt", 100}, {"SatP", 30}, {"GRDi", 60}}, {{"GRDu", true}}));
    options.seed = 7;
    options.threads = 1;
    const Document original = Pattern(c.mode, 32, 32, true);
    Document whole = original;
    ASSERT_EQ(Run(whole, options), noErr) << c.mode;
    Document doc = original;
    for (size_t channel : c.untargeted) doc.AllChannels()[channel]->target = false;
    ASSERT_EQ(Run(doc, options), noErr) << c.mode;
    const std::vector<const qlhost::Channel*> got = std::as_const(doc).AllChannels();
    const std::vector<const qlhost::Channel*> all = std::as_const(whole).AllChannels(), before = original.AllChannels();
    for (size_t k = 0; k < got.size(); ++k)
      EXPECT_EQ(got[k]->plane, (got[k]->target ? all : before)[k]->plane) << "mode " << c.mode << " channel " << k;
  }
}

// Pins the output of a fixed photo at fixed settings; a change here changes what users get.
TEST_F(ExposurePlugin, RegressionOfAFixedPhoto) {
  const Document photo = testkit::SamplePhoto("chelsea.png");
  Descriptor d = Settings({{"ExSt", 80}, {"OffV", 4}, {"Shad", 8}, {"SatP", 25}, {"Lite", 20}, {"Dark", -30}},
                          {{"Expr", false}});
  Document plain = photo;
  ASSERT_EQ(Run(plain, Options(d)), noErr);

  d.PutBoolean(Key("UTrg"), true);
  d.PutInteger(Key("DkLm"), 40);
  d.PutInteger(Key("LtLm"), 220);
  d.PutInteger(Key("Targ"), 110);
  d.PutBoolean(Key("Colr"), true);
  d.PutInteger(Key("FrCl"), 100);
  d.PutInteger(Key("ToCl"), 160);
  d.PutBoolean(Key("GRDu"), true);
  d.PutInteger(Key("GRDi"), 60);
  d.PutInteger(Key("HsAP"), 40);
  Document ranged = photo;
  RunOptions options = Options(d);
  options.seed = 7; // the noise and the graduated jitter draw from each band's generator
  options.threads = 1;
  ASSERT_EQ(Run(ranged, options), noErr);

  EXPECT_NE(qlhost::FirstDifference(ranged, plain), "");
  EXPECT_EQ(testkit::Fingerprint(plain), 11046322729608055385ull);
  EXPECT_EQ(testkit::Fingerprint(ranged), 10181842356081699682ull);
}

} // namespace

// The Contrast bundle run by the real host library, selector sequence and all.
#include <gtest/gtest.h>

#include <cstring>

#include "Host/Document.h"
#include "Host/Registry.h"
#include "Plugins/Contrast/Source/ContrastParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Descriptor;
using qlhost::Document;
using qlhost::RunOptions;
using testkit::Fingerprint;
using testkit::Key;
using testkit::Pattern;
using testkit::Settings;

constexpr int16_t kAcceptedModes[] = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor,
                                      plugInModeLabColor,  plugInModeDuotone,  plugInModeGray16,
                                      plugInModeRGB48,     plugInModeCMYK64,   plugInModeLab48,
                                      plugInModeDuotone16};

class ContrastPlugin : public testkit::PluginFixture {
 protected:
  ContrastPlugin() : PluginFixture("Contrast") {}
  Parameters KeptParameters() const { return Kept<Parameters>(); }
};

TEST_F(ContrastPlugin, DefaultsLeaveEveryModeUnchanged) { ExpectDefaultsLeaveUnchanged(kAcceptedModes); }

TEST_F(ContrastPlugin, ShiftWorkedFigureAtBothDepths) {
  Document grey = qlhost::MakeDocument(plugInModeGrayScale, 30, 20, 200);
  ASSERT_EQ(Run(grey, Options(Settings({{"ShBW", 0}}))), noErr);
  EXPECT_EQ(grey.Get(0, 29, 19), 145);

  // 16 bits: sh = 16384, k2 = 1/16384, so v - (32768 - v) = 2v - 32768.
  Document deep = qlhost::MakeDocument(plugInModeGray16, 30, 20, 25000);
  ASSERT_EQ(Run(deep, Options(Settings({{"ShBW", 0}}))), noErr);
  EXPECT_EQ(deep.Get(0, 0, 0), 2 * 25000 - 32768);
}

TEST_F(ContrastPlugin, TransparencyIsNeverTouched) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeGrayScale, plugInModeCMYK64}) {
    const Document original = Pattern(mode, 64, 64, true);
    Document doc = original;
    Descriptor d = Settings({{"GenC", 60}, {"BWCo", 40}, {"Dark", 30}});
    d.PutBoolean(Key("GRDu"), true);
    ASSERT_EQ(Run(doc, Options(d)), noErr) << mode;
    EXPECT_EQ(doc.transparency->plane, original.transparency->plane) << mode;
    EXPECT_NE(doc.channels[0].plane, original.channels[0].plane) << mode;
  }
}

TEST_F(ContrastPlugin, EachScriptKeyChangesExactlyItsField) {
#define ROW(key, value, field) TESTKIT_KEY_ROW(Parameters, key, value, field)
  // YelC and GrnC cross on purpose.
  const testkit::KeyCase cases[] = {
      ROW("GenC", -37, generalContrast), ROW("BWCo", 25, bwContrast),      ROW("Pres", 70, midtoneWidth),
      ROW("ShBW", 90, shift),            ROW("BlPt", -20, expandBlack),    ROW("WhPt", 15, expandWhite),
      ROW("UTrg", 1, useBrightnessRange), ROW("DkLm", 30, darkLimit),      ROW("LtLm", 210, lightLimit),
      ROW("Targ", 99, target),           ROW("Colr", 1, useColorRange),    ROW("FrCl", 40, fromColor),
      ROW("ToCl", 200, toColor),         ROW("Soft", 80, softness),        ROW("Lite", 90, lights),
      ROW("MidT", 80, midtones),         ROW("Dark", 70, darks),           ROW("SatC", 150, saturatedColors),
      ROW("UnSC", 20, unsaturatedColors), ROW("WrmC", 11, warmContrast),   ROW("CldC", -12, coldContrast),
      ROW("RedC", 13, redContrast),      ROW("YelC", 14, greenContrast),   ROW("GrnC", -15, yellowContrast),
      ROW("GRDu", 1, useGraduated),      ROW("GRDi", 45, gradDirection),   ROW("GRDs", 0, showDirection),
      ROW("GRDm", 10, gradMidpoint),     ROW("GRDc", 50, gradContrast),    ROW("GRDp", 0, photoMode),
      ROW("HsAP", 5, antiPosterize),
  };
#undef ROW
  ExpectEachKeyChangesOnlyItsField(cases);

  // GRDd is announced to the host but names no field.
  const Parameters defaults = KeptParameters();
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(doc, Options(Settings({{"GRDd", 40}}))), noErr);
  const Parameters after = KeptParameters();
  EXPECT_EQ(std::memcmp(&defaults, &after, sizeof defaults), 0);
}

TEST_F(ContrastPlugin, ScriptedValuesAreBroughtIntoRange) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
  ASSERT_EQ(Run(doc, Options(Settings({{"GenC", -100000}, {"Targ", 999}, {"Pres", 500}, {"Lite", 300},
                                       {"ShBW", -4}, {"GRDi", 720}, {"SatC", 100000}}))),
            noErr);
  const Parameters p = KeptParameters();
  EXPECT_EQ(p.generalContrast, -100);
  EXPECT_EQ(p.target, 255);
  EXPECT_EQ(p.midtoneWidth, 100);
  EXPECT_EQ(p.lights, 100);
  EXPECT_EQ(p.shift, 0);
  EXPECT_EQ(p.gradDirection, 180);
  EXPECT_EQ(p.saturatedColors, 200);
}

// A registry entry as the plug-in writes one: every ParamsToSave row, in order.
Descriptor RegistryEntry(int32_t generalContrast, int32_t darks) {
  Descriptor d;
  const std::pair<const char*, int32_t> integers[] = {
      {"WinP", -1},  {"WinS", -1}, {"PrvM", 1},   {"Tab1", 1},    {"Tab2", 1},   {"GenC", generalContrast},
      {"BWCo", 20},  {"Pres", 50}, {"BlPt", 0},   {"WhPt", 0},    {"DkLm", 0},   {"LtLm", 255},
      {"Targ", 128}, {"FrCl", 0},  {"ToCl", 255}, {"Soft", 50},   {"Lite", 100}, {"MidT", 100},
      {"Dark", darks}, {"HsAP", 0}, {"HTpP", 0},  {"HsZm", 1},    {"SatC", 100}, {"UnSC", 100},
  };
  for (const auto& [key, value] : integers) d.PutInteger(Key(key), value);
  d.PutBoolean(Key("EPTm"), true);
  d.PutData(Key("Mask"), testkit::RegistryColour(25700, 0, 8224));
  d.PutData(Key("BlCl"), testkit::RegistryColour(32768, 32768, 0));
  d.PutData(Key("WhCl"), testkit::RegistryColour(32768, 0, 0));
  for (const char* key : {"UTrg", "MOOR", "Colr", "BlAl", "WhAl", "GRDu"}) d.PutBoolean(Key(key), false);
  d.PutInteger(Key("GRDi"), 0);
  d.PutInteger(Key("GRDm"), 0);
  d.PutInteger(Key("GRDc"), 25);
  d.PutBoolean(Key("GRDs"), true);
  d.PutBoolean(Key("GRDp"), true);
  return d;
}

TEST_F(ContrastPlugin, ShiftAndColourContrastsLastOneHostSession) {
  Document doc = Pattern(plugInModeRGBColor, 40, 30, false);
  ASSERT_EQ(Run(doc, Options(Settings({{"ShBW", 50}, {"WrmC", 30}, {"YelC", -20}}))), noErr);
  ASSERT_TRUE(qlhost::Registry(registryDir_).Register("Quorvellandis-Contrast QL-060500", RegistryEntry(25, 60), true));

  ASSERT_EQ(Run(doc, Options()), noErr); // a repeat in the same host
  Parameters p = KeptParameters();
  EXPECT_EQ(p.shift, 50);
  EXPECT_EQ(p.warmContrast, 30);
  EXPECT_EQ(p.greenContrast, -20);
  EXPECT_EQ(p.generalContrast, 25);
  EXPECT_EQ(p.bwContrast, 20);
  EXPECT_EQ(p.darks, 60);

  StartHost();
  ASSERT_EQ(Run(doc, Options()), noErr);
  p = KeptParameters();
  EXPECT_EQ(p.shift, 128);
  EXPECT_EQ(p.warmContrast, 0);
  EXPECT_EQ(p.greenContrast, 0);
  EXPECT_EQ(p.generalContrast, 25);
  EXPECT_EQ(p.bwContrast, 20);
  EXPECT_EQ(p.darks, 60);
}

TEST_F(ContrastPlugin, SameResultForEveryThreadCountAndTileSize) {
  Descriptor plain = Settings({{"GenC", 45},  {"BWCo", -30}, {"Pres", 60}, {"ShBW", 110}, {"BlPt", 20},
                                     {"WhPt", -15}, {"WrmC", 40},  {"CldC", -25}, {"RedC", 30},  {"YelC", 20},
                                     {"GrnC", -10}, {"SatC", 130}, {"UnSC", 70},  {"Lite", 80},  {"Dark", 50},
                                     {"DkLm", 20},  {"LtLm", 230}, {"Targ", 140}, {"FrCl", 90},  {"ToCl", 170}});
  Descriptor ranged = plain;
  ranged.PutBoolean(Key("UTrg"), true);
  ranged.PutBoolean(Key("Colr"), true);
  for (const Descriptor* settings : {&plain, &ranged})
    for (int16_t mode : {plugInModeRGBColor, plugInModeCMYK64, plugInModeGrayScale, plugInModeLab48}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode);
      ExpectSameForEveryLayout(Pattern(mode, 613, 389, mode == plugInModeRGBColor), *settings);
    }
}

// Possible only through a replayed descriptor: the dialog turns the colour range off for them.
TEST_F(ContrastPlugin, ColourRangeOnOneChannelImagesIsIgnored) {
  for (int16_t mode : {plugInModeGrayScale, plugInModeDuotone16, plugInModeLabColor}) {
    const Document original = Pattern(mode, 90, 70, true);
    Document plain = original, ranged = original;
    Descriptor d = Settings({{"GenC", 50}, {"FrCl", 100}, {"ToCl", 150}});
    ASSERT_EQ(Run(plain, Options(d)), noErr);
    d.PutBoolean(Key("Colr"), true);
    ASSERT_EQ(Run(ranged, Options(d)), noErr);
    EXPECT_EQ(qlhost::FirstDifference(ranged, plain), "") << mode;
    EXPECT_NE(qlhost::FirstDifference(plain, original), "") << mode;
  }
}

TEST_F(ContrastPlugin, RefusesModesItsPixelPathCannotHandle) {
  ExpectRefused(qlhost::MakeMultichannelDocument(8, 16, 16, 2, 90), Settings({{"GenC", 50}}));
}

// Pins the output of a fixed photo at fixed settings; a change here changes what users get.
TEST_F(ContrastPlugin, RegressionOfAFixedPhoto) {
  const Document photo = testkit::SamplePhoto("chelsea.png");
  Descriptor d = Settings({{"GenC", 30}, {"BWCo", 40}, {"ShBW", 140}, {"WhPt", 20}, {"WrmC", 35}, {"CldC", -20},
                           {"RedC", 15}, {"SatC", 120}, {"UnSC", 60}, {"Dark", 40}});
  Document plain = photo;
  ASSERT_EQ(Run(plain, Options(d)), noErr);

  d.PutBoolean(Key("Colr"), true);
  d.PutInteger(Key("FrCl"), 100);
  d.PutInteger(Key("ToCl"), 160);
  d.PutBoolean(Key("UTrg"), true);
  d.PutInteger(Key("DkLm"), 30);
  d.PutInteger(Key("LtLm"), 220);
  d.PutBoolean(Key("GRDu"), true);
  d.PutInteger(Key("GRDi"), 60);
  d.PutInteger(Key("HsAP"), 20);
  Document finished = photo;
  RunOptions options = Options(d);
  options.seed = 7; // noise and graduated jitter draw from each band's generator
  options.threads = 1;
  ASSERT_EQ(Run(finished, options), noErr);

  EXPECT_EQ(Fingerprint(plain), 2059523959777376558ull);
  EXPECT_EQ(Fingerprint(finished), 11303640962938562102ull);
}

} // namespace

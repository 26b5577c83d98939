// The Tonefold bundle run by the real host library: the modes, the layouts, the keys and the
// ranges its tone table's formulas need.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Tonefold/Source/TonefoldParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;
using testkit::Pattern;
using testkit::Settings;

class TonefoldPlugin : public testkit::PluginFixture {
 protected:
  TonefoldPlugin() : PluginFixture("Tonefold") {}
};

constexpr int16_t kModes[] = {plugInModeGrayScale, plugInModeDuotone,   plugInModeRGBColor, plugInModeCMYKColor,
                              plugInModeLabColor,  plugInModeGray16,    plugInModeDuotone16, plugInModeRGB48,
                              plugInModeCMYK64,    plugInModeLab48};

TEST_F(TonefoldPlugin, EffectZeroLeavesEveryModeWithoutABlackPlaneUnchanged) {
  for (const int16_t mode : kModes)
    for (const bool alpha : {false, true}) {
      if (mode == plugInModeCMYKColor || mode == plugInModeCMYK64) continue; // K is mapped at any effect
      Document doc = Pattern(mode, 61, 37, alpha);
      const Document original = doc;
      // Saturation 100 leaves Lab's a and b where they are.
      ASSERT_EQ(Run(doc, Options(Settings({{"OvEf", 0}, {"SatP", 100}}))), noErr) << "mode " << mode;
      EXPECT_EQ(doc, original) << "mode " << mode << " alpha " << alpha;
    }
}

TEST_F(TonefoldPlugin, OneResultForEveryLayout) {
  const qlhost::Descriptor settings =
      Settings({{"ShEx", 70}, {"HiEx", 40}, {"Offs", -20}, {"BlPt", 10}, {"ShDP", 80}, {"SatP", 150}});
  for (const int16_t mode : {plugInModeRGBColor, plugInModeGray16, plugInModeCMYKColor, plugInModeLab48}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    ExpectSameForEveryLayout(Pattern(mode, 613, 389, mode == plugInModeRGBColor), settings);
  }
}

TEST_F(TonefoldPlugin, RefusesMultichannel) {
  ExpectRefused(qlhost::MakeMultichannelDocument(8, 16, 16, 2, 90), Settings({{"ShEx", 50}}));
}

TEST_F(TonefoldPlugin, EachScriptKeyChangesExactlyItsField) {
#define ROW(key, value, field) TESTKIT_KEY_ROW(Parameters, key, value, field)
  const testkit::KeyCase cases[] = {
      ROW("ShEx", 40, shadowExposure), ROW("ShFc", 41, underexposure),  ROW("HiEx", 42, highlightExposure),
      ROW("HiFc", 43, overexposure),   ROW("Offs", 44, offset),         ROW("BlPt", 45, blackpoint),
      ROW("ShDP", 46, shadowDepth),    ROW("ShTh", 47, shadowThreshold), ROW("OvEf", 48, effect),
      ROW("SatP", 49, saturation),     ROW("GRDu", 1, useGraduated),    ROW("GRDi", 50, gradDirection),
      ROW("GRDm", 51, gradMidpoint),   ROW("GRDc", 52, gradContrast),   ROW("GRDp", 0, photoMode),
      ROW("GRDs", 0, showDirection),   ROW("HsAP", 53, antiPosterize),
  };
#undef ROW
  ExpectEachKeyChangesOnlyItsField(cases);
}

TEST_F(TonefoldPlugin, ScriptedValuesAreBroughtIntoTheTablesRanges) {
  struct Case { const char* key; int32_t value; int32_t Parameters::*field; int32_t kept; } cases[] = {
      {"Offs", -300, &Parameters::offset, -100},      {"BlPt", 255, &Parameters::blackpoint, 254},
      {"ShEx", -50, &Parameters::shadowExposure, 0},  {"SatP", 2200, &Parameters::saturation, 200},
      {"ShTh", -4, &Parameters::shadowThreshold, 0},  {"GRDi", 200, &Parameters::gradDirection, -160},
  };
  for (const Case& c : cases) {
    StartHost();
    Document doc = Pattern(plugInModeRGBColor, 16, 16, false);
    ASSERT_EQ(Run(doc, Options(Settings({{c.key, c.value}}))), noErr) << c.key;
    EXPECT_EQ(Kept<Parameters>().*c.field, c.kept) << c.key << " " << c.value;
  }
}

} // namespace

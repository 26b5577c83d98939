// The Tonefold bundle run by the real host library: effect 0 in every mode, and the ranges its tone
// table's formulas need. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Tonefold/Source/TonefoldParameters.h"
#include "Plugins/TestKit/PluginRun.h"
#include "PluginsCommon/Tonal/ImageModes.h"

namespace {

using qlhost::Document;
using testkit::Pattern;
using testkit::Settings;

class TonefoldPlugin : public testkit::PluginFixture {
 protected:
  TonefoldPlugin() : PluginFixture("Tonefold") {}
};

TEST_F(TonefoldPlugin, EffectZeroLeavesEveryModeWithoutABlackPlaneUnchanged) {
  for (const int16_t mode : tonal::kTonalModes)
    for (const bool alpha : {false, true}) {
      if (mode == plugInModeCMYKColor || mode == plugInModeCMYK64) continue; // K is mapped at any effect
      Document doc = Pattern(mode, 61, 37, alpha);
      const Document original = doc;
      // Saturation 100 leaves Lab's a and b where they are.
      ASSERT_EQ(Run(doc, Options(Settings({{"OvEf", 0}, {"SatP", 100}}))), noErr) << "mode " << mode;
      EXPECT_EQ(doc, original) << "mode " << mode << " alpha " << alpha;
    }
}

TEST_F(TonefoldPlugin, ScriptedValuesAreBroughtIntoTheTablesRanges) {
  struct Case { const char* key; int32_t value; int32_t Parameters::*field; int32_t kept; } cases[] = {
      {"Offs", -300, &Parameters::offset, -100},      {"BlPt", 255, &Parameters::blackpoint, 254},
      {"ShEx", -50, &Parameters::shadowExposure, 0},  {"SatP", 2200, &Parameters::saturation, 200},
      {"ShTh", -4, &Parameters::shadowThreshold, 0},  {"GRDi", -200, &Parameters::gradDirection, -180},
  };
  for (const Case& c : cases) {
    StartHost();
    Document doc = Pattern(plugInModeRGBColor, 16, 16, false);
    ASSERT_EQ(Run(doc, Options(Settings({{c.key, c.value}}))), noErr) << c.key;
    EXPECT_EQ(Kept<Parameters>().*c.field, c.kept) << c.key << " " << c.value;
  }
}

TEST_F(TonefoldPlugin, DrawsRepeatForAFixedSeedThreadCountAndTile) {
  // The dither and the graduated effect's noise come from per-band generators of one seed.
  qlhost::Descriptor settings = Settings({{"HsAP", 80}, {"GRDc", 60}});
  settings.PutBoolean(testkit::Key("GRDu"), true);
  const Document original = Pattern(plugInModeRGBColor, 301, 203, false);
  auto run = [&](uint32_t seed) {
    Document doc = original;
    qlhost::RunOptions options = Options(settings);
    options.seed = seed;
    options.threads = 3;
    options.tileWidth = options.tileHeight = 100;
    EXPECT_EQ(Run(doc, options), noErr);
    return doc;
  };
  const Document first = run(7);
  EXPECT_EQ(qlhost::FirstDifference(run(7), first), "");
  EXPECT_NE(qlhost::FirstDifference(run(8), first), "");
}

} // namespace

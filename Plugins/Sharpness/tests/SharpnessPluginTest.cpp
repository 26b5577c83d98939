// The Sharpness bundle run by the real host library: the bands, the channel dealing over any number
// of workers, the enumerated keys. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "Host/Document.h"
#include "Plugins/Sharpness/Source/SharpnessParameters.h"
#include "Plugins/TestKit/PluginRun.h"
#include "PluginsCommon/Tonal/ImageModes.h"

namespace {

using qlhost::Document;
using testkit::Key;
using testkit::Pattern;
using testkit::Settings;

// Runs patterned documents through the filter and checks either the pixels that come out or the
// parameters it kept. A test builds a descriptor, by WithMethod when the method matters, and hands
// it to Run, which works on the document in place, so a pixel comparison here needs a copy taken
// beforehand. Kept is read after the Run whose values it should show and before the next one.
class SharpnessPlugin : public testkit::PluginFixture {
 protected:
  SharpnessPlugin() : PluginFixture("Sharpness") {}

  // The method goes in as an enumerator of type ShMt, not among the integer items; an empty list
  // adds no further setting. The key is passed on unchecked, which lets a test send an unknown
  // one.
  qlhost::Descriptor WithMethod(const char* method, std::initializer_list<std::pair<const char*, int32_t>> items) {
    qlhost::Descriptor d = Settings(items);
    d.PutEnumerated(Key("Meth"), Key("ShMt"), Key(method));
    return d;
  }
};

TEST_F(SharpnessPlugin, BlurOnlyWithoutRadiusLeavesEveryModeUnchanged) {
  for (const int16_t mode : tonal::kTonalModes)
    for (const bool alpha : {false, true}) {
      Document doc = Pattern(mode, 61, 137, alpha);
      const Document original = doc;
      ASSERT_EQ(Run(doc, Options(WithMethod("ShM4", {{"Blur", 0}}))), noErr) << "mode " << mode;
      EXPECT_EQ(doc, original) << "mode " << mode << " alpha " << alpha;
    }
}

TEST_F(SharpnessPlugin, EveryMethodRunsInEveryModeAndChangesTheImage) {
  for (const char* method : {"ShM2", "ShM1", "ShM3", "ShM5", "ShM4"})
    for (const int16_t mode : tonal::kTonalModes) {
      Document doc = Pattern(mode, 53, 211, true);
      const Document original = doc;
      // The blur must not be 0 here: ShM4 would then leave the document as it was, as the test
      // above asserts, and the comparison below would fail.
      ASSERT_EQ(Run(doc, Options(WithMethod(method, {{"Blur", 30}}))), noErr) << method << mode;
      EXPECT_NE(doc, original) << method << " mode " << mode;
    }
}

TEST_F(SharpnessPlugin, OneResultForAnyWorkerCountAndTileSize) {
  for (const int16_t mode : {int16_t(plugInModeRGBColor), int16_t(plugInModeRGB48), int16_t(plugInModeCMYKColor)})
    for (const bool lum : {false, true})
      for (const char* method : {"ShM4", "ShM1"}) {
        qlhost::Descriptor d = WithMethod(method, {{"Blur", 40}});
        d.PutBoolean(Key("LumO"), lum);
        d.PutEnumerated(Key("Anti"), Key("ALev"), Key("AL02"));
        ExpectSameForEveryLayout(Pattern(mode, 67, 233, mode == plugInModeCMYKColor), d);
      }
}

// The fade's jitter is drawn per transformer: a thread count moves a sample by one level at most,
// and a fixed seed and thread count repeat the output exactly.
TEST_F(SharpnessPlugin, TheFadeDependsOnTheThreadCountByOneLevelAtMost) {
  qlhost::Descriptor d = Settings({{"Blur", 19}, {"GRDi", 90}, {"GRDc", 60}});
  d.PutBoolean(Key("GRDu"), true);
  const Document original = Pattern(plugInModeRGBColor, 90, 230, false);
  std::optional<Document> single;
  // The single-threaded run must come first, since it becomes the reference for the others.
  for (const int threads : {1, 8, 3, 8}) {
    Document doc = original;
    qlhost::RunOptions options = Options(d);
    options.threads = threads;
    options.seed = 11;
    ASSERT_EQ(Run(doc, options), noErr);
    if (!single) {
      single = doc;
      continue;
    }
    // Compared sample by sample, because equality of whole documents would be too strict: 100
    // against 101 passes, 100 against 102 does not.
    for (size_t c = 0; c < doc.channels.size(); ++c)
      for (int32_t y = 0; y < 230; ++y)
        for (int32_t x = 0; x < 90; ++x)
          ASSERT_LE(std::abs(int(doc.Get(c, x, y)) - int(single->Get(c, x, y))), 1) << threads << " threads";
  }
  // Run overwrites its document, so both start from fresh copies. Seed and thread count are alike,
  // so not even one level of difference is allowed.
  Document again = original, eight = original;
  qlhost::RunOptions options = Options(d);
  options.threads = 8;
  options.seed = 11;
  ASSERT_EQ(Run(again, options), noErr);
  ASSERT_EQ(Run(eight, options), noErr);
  EXPECT_EQ(again, eight);
}

TEST_F(SharpnessPlugin, EnumeratedKeysLandInTheirIndexes) {
  // The index follows no digit order of the keys: ShM2 is 0, ShM1 is 1 and ShM5 is 3.
  const std::pair<const char*, int32_t> methods[] = {{"ShM2", 0}, {"ShM1", 1}, {"ShM3", 2}, {"ShM5", 3}, {"ShM4", 4}};
  for (auto [key, index] : methods) {
    Document doc = Pattern(plugInModeRGBColor, 20, 20, false);
    ASSERT_EQ(Run(doc, Options(WithMethod(key, {}))), noErr);
    EXPECT_EQ(Kept<Parameters>().method, index) << key;
  }
  Document doc = Pattern(plugInModeRGBColor, 20, 20, false);
  ASSERT_EQ(Run(doc, Options(WithMethod("ShM9", {}))), noErr);
  EXPECT_EQ(Kept<Parameters>().method, 4) << "an unknown enumerator leaves the field";
}

TEST_F(SharpnessPlugin, OutOfRangeValuesAreClamped) {
  Document doc = Pattern(plugInModeRGB48, 30, 150, false);
  // The negative values rise to 0 and 1 << 30 drops to 1000. The direction is cut off at 180, not
  // wrapped round: 225 wrapped as an angle would give -135.
  qlhost::Descriptor d = Settings({{"Blur", -40}, {"Surf", 1 << 30}, {"Edge", -5}, {"GRDi", 225}});
  d.PutBoolean(Key("GRDu"), true);
  ASSERT_EQ(Run(doc, Options(d)), noErr);
  const Parameters p = Kept<Parameters>();
  EXPECT_EQ(p.blurSize, 0);
  EXPECT_EQ(p.sharpenSurface, 1000);
  EXPECT_EQ(p.sharpenEdge, 0);
  EXPECT_EQ(p.direction, 180);
  // A descriptor carries one value for Blur, so its upper end takes a second run.
  ASSERT_EQ(Run(doc, Options(Settings({{"Blur", 5000}}))), noErr);
  EXPECT_EQ(Kept<Parameters>().blurSize, 999);
}

} // namespace

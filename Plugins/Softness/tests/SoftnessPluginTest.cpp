// The Softness bundle run by the real host library: the split layout's bound, the layer's last plane,
// the clamps. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Host/Document.h"
#include "Plugins/Softness/Source/SoftnessParameters.h"
#include "Plugins/TestKit/PluginRun.h"
#include "PluginsCommon/Tonal/ImageModes.h"

namespace {

using qlhost::Document;
using testkit::Key;
using testkit::Pattern;
using testkit::Settings;

class SoftnessPlugin : public testkit::PluginFixture {
 protected:
  SoftnessPlugin() : PluginFixture("Softness") {}

  Document RunWith(Document doc, const qlhost::Descriptor& d, int threads, int tile) {
    qlhost::RunOptions options = Options(d);
    options.threads = threads;
    options.tileWidth = options.tileHeight = tile;
    EXPECT_EQ(Run(doc, options), noErr);
    return doc;
  }
};

TEST_F(SoftnessPlugin, EffectZeroLeavesEveryModeUnchanged) {
  for (const int16_t mode : tonal::kTonalModes)
    for (const bool alpha : {false, true}) {
      Document doc = Pattern(mode, 61, 137, alpha);
      const Document original = doc;
      ASSERT_EQ(Run(doc, Options(Settings({{"EfPC", 0}, {"Sprd", 12}}))), noErr) << "mode " << mode;
      EXPECT_EQ(qlhost::FirstDifference(doc, original), "") << "mode " << mode << " alpha " << alpha;
    }
}

// The host's layer without a selection has its transparency blurred with the colours; the fade
// leaves it alone.
TEST_F(SoftnessPlugin, TheFadeLeavesALayersTransparencyAsTheBlurLeftIt) {
  Document doc = Pattern(plugInModeRGB48, 80, 90, true);
  doc.transparency->plane.Generate([](int32_t x, int32_t y) { return uint16_t((x * 397 + y * 113) % 32769); });
  Document faded = doc;
  const qlhost::Descriptor plain = Settings({{"EfPC", 140}, {"Sprd", 8}, {"GRDi", 90}});
  qlhost::Descriptor d = plain;
  d.PutBoolean(Key("GRDu"), true);
  ASSERT_EQ(Run(doc, Options(plain)), noErr);
  ASSERT_EQ(Run(faded, Options(d)), noErr);
  EXPECT_EQ(faded.transparency, doc.transparency);
  EXPECT_NE(faded.channels, doc.channels);
}

// Each slice and tile restarts the blur at its own first and last rows and columns; the margin of
// 3 x spread + 1 keeps what that changes to a few levels, on noise and on hard 0/255 bars.
TEST_F(SoftnessPlugin, LayoutChangesTheResultByAFewLevelsAtMost) {
  Document noise = Pattern(plugInModeRGBColor, 300, 420, false);
  uint32_t state = 12345;
  for (auto& channel : noise.channels)
    channel.plane.Generate([&](int32_t, int32_t) {
      state = state * 1664525u + 1013904223u;
      return uint16_t(state >> 24);
    });
  Document bars = Pattern(plugInModeGrayScale, 300, 420, false);
  bars.channels[0].plane.Generate([](int32_t x, int32_t y) { return uint16_t((x / 7 + y / 5) % 2 ? 255 : 0); });
  struct Case {
    const Document* doc;
    int bound;
  };
  for (const Case& c : {Case{&noise, 3}, Case{&bars, 6}})
    for (const int spread : {3, 10}) {
      const qlhost::Descriptor d = Settings({{"EfPC", 140}, {"Sprd", spread}});
      const Document reference = RunWith(*c.doc, d, 1, 256);
      EXPECT_NE(reference, *c.doc);
      for (auto [threads, tile] : {std::pair{16, 256}, std::pair{1, 1000}, std::pair{3, 100}, std::pair{16, 1000}})
        EXPECT_LE(testkit::LargestDifference(RunWith(*c.doc, d, threads, tile), reference), c.bound)
            << "spread " << spread << ", " << threads << " threads, tile " << tile;
    }
}

TEST_F(SoftnessPlugin, OutOfRangeValuesAreClamped) {
  Document doc = Pattern(plugInModeRGBColor, 30, 40, false);
  ASSERT_EQ(Run(doc, Options(Settings({{"EfPC", 500}, {"Sprd", -7}, {"Lite", -3}}))), noErr);
  Parameters p = Kept<Parameters>();
  EXPECT_EQ(p.effect, 140);
  EXPECT_EQ(p.spread, 0);
  EXPECT_EQ(p.lights, 0);
  ASSERT_EQ(Run(doc, Options(Settings({{"EfPC", -9}, {"Sprd", 1 << 30}}))), noErr);
  p = Kept<Parameters>();
  EXPECT_EQ(p.effect, 0);
  EXPECT_EQ(p.spread, kLargestSpread);
}

} // namespace

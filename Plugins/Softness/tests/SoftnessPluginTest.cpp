// The Softness bundle run by the real host library: the split layout's bound, the layer's last plane,
// the clamps. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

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
    return RunLaidOut(std::move(doc), d, threads, tile, tile);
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

// A layer's transparency is neither blurred nor faded, with or without the graduated fade.
TEST_F(SoftnessPlugin, ALayersTransparencyIsNeitherBlurredNorFaded) {
  Document doc = Pattern(plugInModeRGB48, 80, 90, true);
  doc.transparency->plane.Generate([](int32_t x, int32_t y) { return uint16_t((x * 397 + y * 113) % 32769); });
  const Document original = doc;
  Document faded = doc;
  const qlhost::Descriptor plain = Settings({{"EfPC", 140}, {"Sprd", 8}, {"GRDi", 90}});
  qlhost::Descriptor d = plain;
  d.PutBoolean(Key("GRDu"), true);
  ASSERT_EQ(Run(doc, Options(plain)), noErr);
  ASSERT_EQ(Run(faded, Options(d)), noErr);
  EXPECT_EQ(doc.transparency, original.transparency);
  EXPECT_EQ(faded.transparency, original.transparency);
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

// The output as the blur's straightforward evaluation gave it, pinned for every mode at both
// depths, flat and on a layer, in three layouts: how the blur's steps are grouped and run side by
// side changes no sample.
TEST_F(SoftnessPlugin, OutputIsPinnedForEveryModeAndLayout) {
  struct Layout {
    int threads, tileWidth, tileHeight;
  };
  const Layout layouts[] = {{1, 256, 256}, {3, 100, 37}, {16, 64, 64}};
  struct Pinned {
    int16_t mode;
    bool alpha;
    uint64_t fingerprints[std::size(layouts)];
  };
  const Pinned pinned[] = {
      {plugInModeGrayScale, false, {10610584482284114065ull, 2603584520458880032ull, 15974936987936652987ull}},
      {plugInModeGrayScale, true, {15284500813102417218ull, 14209888560588939683ull, 9278294751734860100ull}},
      {plugInModeRGBColor, false, {6521029069245992899ull, 6574190915162791794ull, 974321909014724227ull}},
      {plugInModeRGBColor, true, {5483043246115220766ull, 13813771156931255211ull, 7319969049417582558ull}},
      {plugInModeCMYKColor, false, {16892994299423525906ull, 94346472716976260ull, 15909478716626603121ull}},
      {plugInModeCMYKColor, true, {14687272063140984109ull, 1764029440637578975ull, 91096814862220026ull}},
      {plugInModeDuotone, false, {10610584482284114065ull, 2603584520458880032ull, 15974936987936652987ull}},
      {plugInModeDuotone, true, {15284500813102417218ull, 14209888560588939683ull, 9278294751734860100ull}},
      {plugInModeLabColor, false, {8274146098369220788ull, 2276165530055787837ull, 12278102621133664297ull}},
      {plugInModeLabColor, true, {18058989007962101141ull, 11053683039811560816ull, 8541246994888713052ull}},
      {plugInModeGray16, false, {11750416771594458076ull, 15443116306732577800ull, 15539141018890816767ull}},
      {plugInModeGray16, true, {5765181809823388488ull, 1783789778494871492ull, 14955838128741244015ull}},
      {plugInModeRGB48, false, {10548041123537516789ull, 13005962358124568972ull, 4616125941066285369ull}},
      {plugInModeRGB48, true, {1908518372700299888ull, 12856603193440562969ull, 5523347551400597316ull}},
      {plugInModeLab48, false, {9924942262385618686ull, 4884451222639705062ull, 12063886894190914279ull}},
      {plugInModeLab48, true, {16303805202043107099ull, 8659346850913690915ull, 6825569650467819498ull}},
      {plugInModeCMYK64, false, {3598912616926626609ull, 3385243903804151018ull, 4906108158350046988ull}},
      {plugInModeCMYK64, true, {13014712513894230842ull, 2716056403006083605ull, 15128434100099961991ull}},
      {plugInModeDuotone16, false, {11750416771594458076ull, 15443116306732577800ull, 15539141018890816767ull}},
      {plugInModeDuotone16, true, {5765181809823388488ull, 1783789778494871492ull, 14955838128741244015ull}},
  };
  const qlhost::Descriptor d = Settings({{"EfPC", 110}, {"Sprd", 6}, {"Dark", 60}});
  for (const Pinned& c : pinned)
    for (size_t k = 0; k < std::size(layouts); ++k) {
      Document doc = Pattern(c.mode, 150, 130, c.alpha);
      qlhost::RunOptions options = Options(d);
      options.threads = layouts[k].threads;
      options.tileWidth = layouts[k].tileWidth, options.tileHeight = layouts[k].tileHeight;
      ASSERT_EQ(Run(doc, options), noErr);
      EXPECT_EQ(testkit::Fingerprint(doc), c.fingerprints[k])
          << "mode " << c.mode << (c.alpha ? " layer" : " flat") << ", " << layouts[k].threads << " threads, tile "
          << layouts[k].tileWidth << " x " << layouts[k].tileHeight;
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

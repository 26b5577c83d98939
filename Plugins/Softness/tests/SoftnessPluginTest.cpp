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
      {plugInModeGrayScale, true, {14377263587996921071ull, 13388426469631780359ull, 14657563356415500750ull}},
      {plugInModeRGBColor, false, {6521029069245992899ull, 6574190915162791794ull, 974321909014724227ull}},
      {plugInModeRGBColor, true, {16892994299423525906ull, 94346472716976260ull, 15909478716626603121ull}},
      {plugInModeCMYKColor, false, {16892994299423525906ull, 94346472716976260ull, 15909478716626603121ull}},
      {plugInModeCMYKColor, true, {4415557372739291194ull, 2009224983860725663ull, 15974938520521783574ull}},
      {plugInModeDuotone, false, {10610584482284114065ull, 2603584520458880032ull, 15974936987936652987ull}},
      {plugInModeDuotone, true, {14377263587996921071ull, 13388426469631780359ull, 14657563356415500750ull}},
      {plugInModeLabColor, false, {8274146098369220788ull, 2276165530055787837ull, 12278102621133664297ull}},
      {plugInModeLabColor, true, {3906841457769621013ull, 10250123174385495059ull, 6505296349750479227ull}},
      {plugInModeGray16, false, {11750416771594458076ull, 15443116306732577800ull, 15539141018890816767ull}},
      {plugInModeGray16, true, {3762291709697757273ull, 4562124867406971508ull, 3172240921499881452ull}},
      {plugInModeRGB48, false, {10548041123537516789ull, 13005962358124568972ull, 4616125941066285369ull}},
      {plugInModeRGB48, true, {3598912616926626609ull, 3385243903804151018ull, 4906108158350046988ull}},
      {plugInModeLab48, false, {9924942262385618686ull, 4884451222639705062ull, 12063886894190914279ull}},
      {plugInModeLab48, true, {2681421422558949626ull, 1911504423025199844ull, 15827899794625379498ull}},
      {plugInModeCMYK64, false, {3598912616926626609ull, 3385243903804151018ull, 4906108158350046988ull}},
      {plugInModeCMYK64, true, {10927280784808497953ull, 6446572634152421025ull, 5917908423543056228ull}},
      {plugInModeDuotone16, false, {11750416771594458076ull, 15443116306732577800ull, 15539141018890816767ull}},
      {plugInModeDuotone16, true, {3762291709697757273ull, 4562124867406971508ull, 3172240921499881452ull}},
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

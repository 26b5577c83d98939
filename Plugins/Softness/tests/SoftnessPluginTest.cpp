// The Softness bundle run by the real host library: the split layout's bound, the layer's last plane,
// the clamps. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "Host/Document.h"
#include "Plugins/Softness/Source/SoftBlur.h"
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

// The blur of a whole grey or RGB image at once, each plane on its own: the one-tile, one-thread
// run of the transformer with the effect at 140 and the tone weights at 100.
Document BlurredWhole(Document doc, int32_t spread) {
  const int32_t w = doc.width, h = doc.height;
  const int32_t radius = softness::BlurRadius(spread, 1, w, h);
  for (auto& channel : doc.channels) {
    std::vector<uint8_t> dst(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) dst[size_t(y) * size_t(w) + size_t(x)] = uint8_t(channel.plane.Get(x, y));
    std::vector<uint8_t> src = dst;
    std::vector<double> scratch;
    softness::BlurPlanes(softness::Samples<uint8_t>{dst.data(), w, 1},
                         softness::Samples<const uint8_t>{src.data(), w, 1}, 1, softness::Span{w, h, 0, 0, w}, radius,
                         140, 255, scratch, [] { return false; });
    channel.plane.Generate([&](int32_t x, int32_t y) { return uint16_t(dst[size_t(y) * size_t(w) + size_t(x)]); });
  }
  return doc;
}

// The apply pass blurs full-width bands of its own, whatever the host's tiles and the thread
// count: every layout gives the same samples. Each band restarts the column runs at its margin of
// 3 x spread + 1 rows, which keeps the result within a level or three of the whole image blurred at
// once, on noise and on hard 0/255 bars; images within one band get exactly that blur.
TEST_F(SoftnessPlugin, EveryLayoutGivesOneResultWithinAFewLevelsOfTheWholeImageBlur) {
  struct Case {
    const char* what;
    Document doc;
    int32_t spread;
    int bound;
  };
  auto noise = [](int32_t w, int32_t h) {
    Document doc = Pattern(plugInModeRGBColor, w, h, false);
    uint32_t state = 12345;
    for (auto& channel : doc.channels)
      channel.plane.Generate([&](int32_t, int32_t) {
        state = state * 1664525u + 1013904223u;
        return uint16_t(state >> 24);
      });
    return doc;
  };
  Document bars = Pattern(plugInModeGrayScale, 90, 2300, false);
  bars.channels[0].plane.Generate([](int32_t x, int32_t y) { return uint16_t((x / 7 + y / 5) % 2 ? 255 : 0); });
  // Three bands at spread 3 and 10, two at 40 (1024 rows and more each); one band for 300 rows.
  const Document tall = noise(70, 2300);
  const Case cases[] = {{"noise", tall, 3, 1},  {"noise", tall, 10, 1}, {"noise", tall, 40, 1},
                        {"bars", bars, 3, 3},   {"bars", bars, 10, 3},  {"noise in one band", noise(300, 420), 10, 0}};
  for (const Case& c : cases) {
    const qlhost::Descriptor d = Settings({{"EfPC", 140}, {"Sprd", c.spread}});
    const Document reference = RunWith(c.doc, d, 1, 256);
    EXPECT_LE(testkit::LargestDifference(reference, BlurredWhole(c.doc, c.spread)), c.bound)
        << c.what << ", spread " << c.spread;
    for (auto [threads, tile] : {std::pair{16, 256}, std::pair{1, 1000}, std::pair{3, 100}, std::pair{8, 37}})
      EXPECT_EQ(qlhost::FirstDifference(RunWith(c.doc, d, threads, tile), reference), "")
          << c.what << ", spread " << c.spread << ", " << threads << " threads, tile " << tile;
  }
}

// The output as the blur's straightforward evaluation gave it, pinned for every mode at both
// depths, flat and on a layer, alike in three layouts: how the blur's steps are grouped and run
// side by side, and on how many threads, changes no sample.
TEST_F(SoftnessPlugin, OutputIsPinnedForEveryModeAndLayout) {
  struct Layout {
    int threads, tileWidth, tileHeight;
  };
  const Layout layouts[] = {{1, 256, 256}, {3, 100, 37}, {16, 64, 64}};
  struct Pinned {
    int16_t mode;
    bool alpha;
    uint64_t fingerprint; // every layout's
  };
  const Pinned pinned[] = {
      {plugInModeGrayScale, false, 10610584482284114065ull},
      {plugInModeGrayScale, true, 15284500813102417218ull},
      {plugInModeRGBColor, false, 6521029069245992899ull},
      {plugInModeRGBColor, true, 5483043246115220766ull},
      {plugInModeCMYKColor, false, 16892994299423525906ull},
      {plugInModeCMYKColor, true, 14687272063140984109ull},
      {plugInModeDuotone, false, 10610584482284114065ull},
      {plugInModeDuotone, true, 15284500813102417218ull},
      {plugInModeLabColor, false, 8274146098369220788ull},
      {plugInModeLabColor, true, 18058989007962101141ull},
      {plugInModeGray16, false, 11750416771594458076ull},
      {plugInModeGray16, true, 5765181809823388488ull},
      {plugInModeRGB48, false, 10548041123537516789ull},
      {plugInModeRGB48, true, 1908518372700299888ull},
      {plugInModeLab48, false, 9924942262385618686ull},
      {plugInModeLab48, true, 16303805202043107099ull},
      {plugInModeCMYK64, false, 3598912616926626609ull},
      {plugInModeCMYK64, true, 13014712513894230842ull},
      {plugInModeDuotone16, false, 11750416771594458076ull},
      {plugInModeDuotone16, true, 5765181809823388488ull},
  };
  const qlhost::Descriptor d = Settings({{"EfPC", 110}, {"Sprd", 6}, {"Dark", 60}});
  for (const Pinned& c : pinned)
    for (size_t k = 0; k < std::size(layouts); ++k) {
      Document doc = Pattern(c.mode, 150, 130, c.alpha);
      qlhost::RunOptions options = Options(d);
      options.threads = layouts[k].threads;
      options.tileWidth = layouts[k].tileWidth, options.tileHeight = layouts[k].tileHeight;
      ASSERT_EQ(Run(doc, options), noErr);
      EXPECT_EQ(testkit::Fingerprint(doc), c.fingerprint)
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

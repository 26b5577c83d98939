// The Quietpix bundle run by the real host library: the slices' bound, the clamps, the replayed
// focus. What every filter shows is the contract suites' part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "Host/Document.h"
#include "Plugins/Quietpix/Source/QuietpixParameters.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;
using testkit::Key;
using testkit::Pattern;

// Integers, and the switches as booleans.
qlhost::Descriptor Settings(std::initializer_list<std::pair<const char*, int32_t>> items) {
  qlhost::Descriptor d;
  for (const auto& [key, value] : items) {
    const std::string k = key;
    if (k == "CUSP" || k == "PrsD" || k == "UTrg" || k == "DkIm" || k == "Redd" || k == "Grnn" || k == "Blue")
      d.PutBoolean(Key(key), value != 0);
    else if (std::strcmp(key, "Meth") == 0) {
      const char name[5] = {'S', 'h', 'M', char('1' + value), 0};
      d.PutEnumerated(Key(key), Key("ShMt"), Key(name));
    } else d.PutInteger(Key(key), value);
  }
  return d;
}

class QuietpixPlugin : public testkit::PluginFixture {
 protected:
  QuietpixPlugin() : PluginFixture("Quietpix") {}

  Document RunWith(Document doc, const qlhost::Descriptor& d, int threads, int tile) {
    return RunLaidOut(std::move(doc), d, threads, tile, tile);
  }

  // Grain of +-`amplitude` levels over a slow gradient, with one speck in about fifty pixels.
  static Document Noise(int16_t mode, int32_t width, int32_t height, int32_t amplitude = 24, bool layer = false) {
    Document doc = Pattern(mode, width, height, layer);
    uint32_t state = 12345;
    const int32_t scale = mode == plugInModeRGB48 ? 128 : 1;
    for (auto& channel : doc.channels)
      channel.plane.Generate([&](int32_t x, int32_t y) {
        state = state * 1664525u + 1013904223u;
        const int32_t grain = int32_t(state >> 24) % (2 * amplitude + 1) - amplitude;
        const int32_t speck = (state >> 8) % 50 == 0 ? 120 : 0;
        return uint16_t(std::clamp(60 + (x + y) % 120 + grain + speck, 0, 255) * scale);
      });
    return doc;
  }

  static Document Bars(int32_t width, int32_t height) {
    Document doc = Pattern(plugInModeRGBColor, width, height, false);
    for (auto& channel : doc.channels)
      channel.plane.Generate([](int32_t x, int32_t y) { return uint16_t((x / 7 + y / 5) % 2 ? 255 : 0); });
    return doc;
  }
};

struct LayoutCase {
  const char* name;
  std::initializer_list<std::pair<const char*, int32_t>> settings;
};

// Tiles and slices are padded by what the windows reach (the estimate's and the detail window's),
// and the clean-up is one walk over the whole image, so every layout gives the same result.
TEST_F(QuietpixPlugin, EveryLayoutGivesTheSameResult) {
  const Document noise = Noise(plugInModeRGBColor, 300, 420);
  const Document deep = Noise(plugInModeRGB48, 200, 260);
  const Document bars = Bars(300, 420);
  const LayoutCase cases[] = {
      {"defaults", {}},
      {"mean of colour differences", {{"Meth", 1}, {"FltW", 2}}},
      {"luma rank", {{"Meth", 2}, {"FltW", 3}}},
      {"channel rank", {{"Meth", 3}, {"Redd", 1}}},
      {"plain mean", {{"Meth", 4}, {"Effc", 70}, {"Lite", 40}}},
      {"preserve", {{"PrsD", 1}, {"Sprd", 9}, {"FltW", 2}}},
      {"range", {{"UTrg", 1}, {"DkLm", 30}, {"LtLm", 200}, {"Meth", 4}}},
      {"night", {{"DkIm", 1}, {"Meth", 2}}},
      {"clean-up", {{"CUSP", 1}, {"Clen", 80}}},
      {"strong clean-up", {{"CUSP", 1}, {"Clen", 100}, {"Meth", 4}}},
  };
  for (const LayoutCase& c : cases)
    for (const Document* doc : {&noise, &deep, &bars}) {
      const qlhost::Descriptor d = Settings(c.settings);
      const Document reference = RunWith(*doc, d, 1, 256);
      if (doc != &bars) {
        EXPECT_NE(reference, *doc) << c.name;
      }
      for (auto [threads, tile] : {std::pair{16, 256}, std::pair{1, 1000}, std::pair{3, 100}, std::pair{16, 1000},
                                   std::pair{8, 37}, std::pair{2, 1000}})
        EXPECT_EQ(testkit::LargestDifference(RunWith(*doc, d, threads, tile), reference), 0)
            << c.name << ", " << threads << " threads, tile " << tile;
    }
}

// Noise so strong that most pixels are specks: a speck's fate follows the cleaned neighbours above
// and to its left, a chain that runs across every seam of tiles of 100 x 37 and their slices. The
// whole-image walk gives the one-tile result in every layout, 8 and 16 bits, with each method's
// reading of the cleaned colours.
TEST_F(QuietpixPlugin, TheSpeckCleanUpGivesTheOneTileResultAcrossSeams) {
  const Document grainy = Noise(plugInModeRGBColor, 230, 150, 90);
  const Document deep = Noise(plugInModeRGB48, 230, 150, 90);
  // Several bands deep: the walk runs ahead of the bands being filtered and lets go behind them.
  const Document tall = Noise(plugInModeRGBColor, 37, 900, 90);
  for (const Document* doc : {&grainy, &deep, &tall})
    for (int32_t method : {0, 1, 2})
      ExpectSameForEveryLayout(*doc, Settings({{"CUSP", 1}, {"Clen", 100}, {"Meth", method}, {"FltW", 2}}));
}

// Grain that repeats every 37 rows gives a result that repeats too, away from the image's top
// and bottom: the bands the apply pass is cut into leave no seam.
TEST_F(QuietpixPlugin, BandSeamsLeaveNoTrace) {
  constexpr int32_t kPeriod = 37, kHeight = 1200;
  Document grain = Pattern(plugInModeRGBColor, 45, kHeight, false);
  for (auto& channel : grain.channels)
    channel.plane.Generate([](int32_t x, int32_t y) {
      const uint32_t h = (uint32_t(x) * 2654435761u) ^ (uint32_t(y % kPeriod) * 40503u + 977u);
      return uint16_t(80 + (h >> 7) % 90);
    });
  for (const auto& settings : {Settings({{"Meth", 4}, {"FltW", 3}}), Settings({{"Meth", 2}, {"FltW", 5}})}) {
    const Document out = RunWith(grain, settings, 8, 256);
    ASSERT_NE(out, grain);
    for (const auto& channel : out.channels)
      for (int32_t y = 2 * kPeriod; y < kHeight - 3 * kPeriod; ++y)
        for (int32_t x = 0; x < 45; ++x) ASSERT_EQ(channel.plane.Get(x, y), channel.plane.Get(x, y + kPeriod)) << x << ", " << y;
  }
}

TEST_F(QuietpixPlugin, OutOfRangeValuesAreClamped) {
  Document doc = Pattern(plugInModeRGBColor, 30, 40, false);
  ASSERT_EQ(Run(doc, Options(Settings({{"FltW", 500}, {"Sprd", -7}, {"Lite", 1000}, {"Effc", -4}}))), noErr);
  Parameters p = Kept<Parameters>();
  EXPECT_EQ(p.size, kLargestSize);
  EXPECT_EQ(p.spread, 0);
  EXPECT_EQ(p.lights, 100);
  EXPECT_EQ(p.effect, 0);
  ASSERT_EQ(Run(doc, Options(Settings({{"FltW", -3}, {"Sprd", 1 << 30}, {"Clen", 900}}))), noErr);
  p = Kept<Parameters>();
  EXPECT_EQ(p.size, 0);
  EXPECT_EQ(p.spread, kLargestSpread);
  EXPECT_EQ(p.level, 100);
}

// The focus is recorded while the method is 0, and a replay reads it back.
TEST_F(QuietpixPlugin, ARecordedFocusReplays) {
  Document doc = Pattern(plugInModeRGBColor, 20, 20, false);
  ASSERT_EQ(Run(doc, Options(Settings({{"Focs", 17}}))), noErr);
  EXPECT_EQ(Kept<Parameters>().focus, 17);
}

// A large size on a short image: the slices are cut back to the padded tile.
TEST_F(QuietpixPlugin, ShortTilesWithLargeWindowsStayInTheirBuffers) {
  const Document doc = Noise(plugInModeRGBColor, 90, 23);
  const qlhost::Descriptor d = Settings({{"FltW", kLargestSize}, {"PrsD", 1}, {"Sprd", kLargestSpread}, {"Meth", 2}});
  const Document reference = RunWith(doc, d, 1, 1000);
  for (auto [threads, tile] : {std::pair{16, 1000}, std::pair{5, 40}, std::pair{16, 45}})
    EXPECT_EQ(testkit::LargestDifference(RunWith(doc, d, threads, tile), reference), 0) << threads << " " << tile;
}

// Whole apply passes pinned by fingerprint, so that a faster walk of the windows keeps every byte:
// each method, the detail, range, night, clean-up and tone stages, 8 and 16 bits, flat and on a
// layer, over tilings and thread counts.
TEST_F(QuietpixPlugin, ApplyPassOutputIsPinned) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<const char*, int32_t>> settings;
    int16_t mode;
    bool layer;
    uint64_t fingerprints[3];
  };
  const Case cases[] = {
      {"defaults", {}, plugInModeRGBColor, false,
       {4749174107443799168ull, 4749174107443799168ull, 4749174107443799168ull}},
      {"defaults", {}, plugInModeRGB48, false,
       {1878325341777176737ull, 1878325341777176737ull, 1878325341777176737ull}},
      {"defaults", {}, plugInModeRGBColor, true,
       {9083289469203947441ull, 9083289469203947441ull, 9083289469203947441ull}},
      {"wide edge-aware mean", {{"FltW", 3}, {"Focs", 40}, {"Effc", 80}}, plugInModeRGB48, true,
       {17421600428842128087ull, 17421600428842128087ull, 17421600428842128087ull}},
      {"mean of colour differences", {{"Meth", 1}, {"FltW", 2}}, plugInModeRGBColor, true,
       {14312901182875903679ull, 14312901182875903679ull, 14312901182875903679ull}},
      {"luma rank", {{"Meth", 2}, {"FltW", 3}}, plugInModeRGB48, false,
       {5723168699816762946ull, 5723168699816762946ull, 5723168699816762946ull}},
      {"channel rank", {{"Meth", 3}, {"Redd", 1}, {"Blue", 0}}, plugInModeRGBColor, false,
       {2607892888648982500ull, 2607892888648982500ull, 2607892888648982500ull}},
      {"plain mean", {{"Meth", 4}, {"Effc", 70}, {"Lite", 40}}, plugInModeRGB48, true,
       {8215940083705961334ull, 8215940083705961334ull, 8215940083705961334ull}},
      {"preserve", {{"PrsD", 1}, {"Sprd", 9}, {"FltW", 2}}, plugInModeRGBColor, false,
       {11706793037227152313ull, 11706793037227152313ull, 11706793037227152313ull}},
      {"range", {{"UTrg", 1}, {"DkLm", 30}, {"LtLm", 200}}, plugInModeRGB48, false,
       {12703493990584342828ull, 12703493990584342828ull, 12703493990584342828ull}},
      {"night", {{"DkIm", 1}, {"Dark", 60}}, plugInModeRGBColor, true,
       {7508493652215247470ull, 7508493652215247470ull, 7508493652215247470ull}},
      {"clean-up", {{"CUSP", 1}, {"Clen", 80}}, plugInModeRGBColor, false,
       {6608520423194121890ull, 6608520423194121890ull, 6608520423194121890ull}},
      {"clean-up", {{"CUSP", 1}, {"Clen", 100}, {"Meth", 2}}, plugInModeRGB48, true,
       {14328119334557487769ull, 14328119334557487769ull, 14328119334557487769ull}},
  };
  struct Tiling {
    int32_t width, height;
    int threads;
  } tilings[] = {{256, 256, 1}, {100, 37, 3}, {1000, 1000, 16}};
  for (const Case& c : cases) {
    // A width and height that are no multiple of any tile.
    const Document original = Noise(c.mode, 211, 263, 24, c.layer);
    for (size_t t = 0; t < std::size(tilings); ++t) {
      qlhost::RunOptions options = Options(Settings(c.settings));
      options.tileWidth = tilings[t].width;
      options.tileHeight = tilings[t].height;
      options.threads = tilings[t].threads;
      Document doc = original;
      ASSERT_EQ(Run(doc, options), noErr) << c.name;
      EXPECT_EQ(testkit::Fingerprint(doc), c.fingerprints[t])
          << c.name << ", mode " << c.mode << (c.layer ? " layer" : " flat") << ", tile " << tilings[t].width << " x "
          << tilings[t].height << ", " << tilings[t].threads << " threads";
    }
  }
}

} // namespace

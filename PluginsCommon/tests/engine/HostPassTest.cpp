// The apply pass end to end through the host library: the selector sequence of a real run on
// host documents, with the host's tiles, processor count and faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Host/Document.h"
#include "Host/PluginSession.h"
#include "PatternTransformer.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

using namespace enginetest;

namespace {

uint16_t Original(size_t channel, int32_t x, int32_t y, int depth) {
  const uint32_t v = uint32_t(x * 31 + y * 17 + int(channel) * 101);
  return uint16_t(depth == 8 ? v % 256 : (v * 97) % 32769);
}

qlhost::Document MakePatterned(int16_t mode, int32_t width, int32_t height, bool transparency) {
  qlhost::Document d = qlhost::MakeDocument(mode, width, height);
  const int depth = d.depth;
  if (transparency) d.AddTransparency(0);
  std::vector<qlhost::Channel*> all = d.AllChannels();
  for (size_t c = 0; c < all.size(); ++c)
    all[c]->plane.Generate([c, depth](int32_t x, int32_t y) { return Original(c, x, y, depth); });
  return d;
}

// Targeted channels hold the pattern's output of their own plane (colour channels in list order,
// the transparency last); everything else is as it was.
std::string FirstWrongSample(const qlhost::Document& d) {
  std::vector<const qlhost::Channel*> all = d.AllChannels();
  for (size_t c = 0; c < all.size(); ++c) {
    for (int32_t y = 0; y < d.height; ++y)
      for (int32_t x = 0; x < d.width; ++x) {
        const uint16_t original = Original(c, x, y, d.depth);
        const uint16_t want =
            all[c]->target ? PatternTransformer::Expected(original, x, y, int(c), d.depth) : original;
        if (all[c]->plane.Get(x, y) != want)
          return "channel " + std::to_string(c) + " at " + std::to_string(x) + "," + std::to_string(y);
      }
  }
  return {};
}

class HostPass : public ::testing::Test {
protected:
  void SetUp() override {
    testplugin::Reset();
    UsePatternTransformers();
    options.registryDir = std::filesystem::path(::testing::TempDir()) / "engine-host-registry";
  }
  int16_t Apply(qlhost::Document& document) {
    qlhost::PluginSession session(&PluginMain, "engine");
    const int16_t result = session.Apply(document, options);
    EXPECT_EQ(session.SuiteCounts(kPSBufferSuite).Outstanding(), 0);
    EXPECT_EQ(session.SuiteCounts(kPSChannelPortsSuite).Outstanding(), 0);
    return result;
  }
  qlhost::RunOptions options;
};

} // namespace

TEST_F(HostPass, OutputIsTheSameForEveryWorkerCountAndTileSize) {
  struct Tiles {
    int32_t width, height;
  };
  for (int depth : {8, 16})
    for (const Tiles tiles : {Tiles{256, 256}, Tiles{64, 64}, Tiles{100, 37}})
      for (int threads = 1; threads <= 25; ++threads) {
        qlhost::Document document = MakePatterned(depth == 8 ? plugInModeRGBColor : plugInModeRGB48, 130, 290, true);
        options.tileWidth = tiles.width;
        options.tileHeight = tiles.height;
        options.threads = threads;
        const std::string what = std::to_string(depth) + "-bit, tiles " + std::to_string(tiles.width) +
                                 "x" + std::to_string(tiles.height) + ", " + std::to_string(threads) +
                                 " threads";
        ASSERT_EQ(Apply(document), 0) << what;
        ASSERT_EQ(FirstWrongSample(document), "") << what;
      }
}

// As `qlhost --channels` targets them: the filter changes every plane of whole pixels, and only the
// targeted channels take what it wrote.
TEST_F(HostPass, PartlyTargetedImagesChangeOnlyTheTargetedChannels) {
  struct Case {
    std::string name;
    int16_t mode;
    bool transparency;
    std::vector<size_t> untargeted; // AllChannels order
  };
  const Case cases[] = {
      {"green and transparency", plugInModeRGBColor, true, {0, 2}},
      {"transparency only", plugInModeRGB48, true, {0, 1, 2}},
      {"colour without transparency", plugInModeRGBColor, true, {3}},
      {"CMYK, cyan and yellow", plugInModeCMYKColor, false, {1, 3}},
  };
  for (const Case& c : cases) {
    qlhost::Document document = MakePatterned(c.mode, 300, 270, c.transparency);
    for (size_t channel : c.untargeted) document.AllChannels()[channel]->target = false;
    options.threads = 4;
    ASSERT_EQ(Apply(document), 0) << c.name;
    EXPECT_EQ(FirstWrongSample(document), "") << c.name;
  }
}

TEST_F(HostPass, ACancelAfterTheFirstTileKeepsThatTileOnly) {
  qlhost::Document document = MakePatterned(plugInModeRGBColor, 1000, 700, false);
  const qlhost::Document before = document;
  options.threads = 4;
  options.faults.abortAfterTiles = 0; // the first poll, after the first tile, answers true
  int progressCalls = 0;
  options.progress = [&](int32_t done, int32_t total) {
    ++progressCalls;
    EXPECT_EQ(total, 12);
    EXPECT_EQ(done, progressCalls);
  };
  EXPECT_EQ(Apply(document), -128);
  EXPECT_EQ(progressCalls, 1);
  // The first tile was written before the cancel; the host keeps what the plug-in wrote.
  EXPECT_NE(document.channels[0].plane.Get(255, 255), before.channels[0].plane.Get(255, 255));
  EXPECT_EQ(document.channels[0].plane.Get(256, 0), before.channels[0].plane.Get(256, 0));
}

TEST_F(HostPass, AFailingBufferAnswersMinus108AndLeavesTheImage) {
  qlhost::Document document = MakePatterned(plugInModeRGB48, 300, 300, false);
  const qlhost::Document before = document;
  options.threads = 4;
  options.faults.failBufferAfter = 1; // the scratch array, then the tile buffers fail
  EXPECT_EQ(Apply(document), -108);
  EXPECT_EQ(document, before);
}

TEST_F(HostPass, AThrowingWorkerEndsTheRunWithAnError) {
  qlhost::Document document = MakePatterned(plugInModeRGBColor, 300, 600, false);
  options.threads = 4;
  UsePatternTransformers([](PatternTransformer& t) {
    if (made.size() == 1)
      t.beforeTile = [](PatternTransformer& self) {
        if (self.bands.size() == 2) throw std::runtime_error("band failed");
      };
  });
  EXPECT_EQ(Apply(document), -108);
}

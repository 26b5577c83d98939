// The Contourink bundle run by the real host library: grown tiles and overlapping bands give one
// result for every layout except under corner removal, whose chains along a row stop at tile edges
// (bounded here); the transparent background on layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Host/Document.h"
#include "Plugins/Contract/BundleRows.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;

// Settings as a script sends them: the methods as enumerated values, the switch as a boolean.
qlhost::Descriptor Settings(const std::vector<contract::Setting>& settings) {
  static const std::vector<contract::RowFacts> rows = contract::LoadRows("Contourink");
  return contract::DescriptorOf(rows, settings);
}

class ContourinkPlugin : public testkit::PluginFixture {
 protected:
  ContourinkPlugin() : PluginFixture("Contourink") {}
};

TEST_F(ContourinkPlugin, EveryLayoutGivesOneResultWithoutCornerRemoval) {
  const Document photo = testkit::SamplePhoto("chelsea.png");
  // Each method with the clean-ups that reach past the line width.
  ExpectSameForEveryLayout(photo, Settings({{"Edge", 2}, {"Widt", 3}, {"Thrh", 200}, {"CLnM", 2}}));
  ExpectSameForEveryLayout(photo, Settings({{"Edge", 1}, {"Widt", 5}, {"Dirc", 100}, {"Thrh", 210}, {"CLnM", 3}}));
  ExpectSameForEveryLayout(photo, Settings({{"Edge", 0}, {"NFlt", 10}, {"CLnM", 4}}));
  ExpectSameForEveryLayout(photo, Settings({{"Edge", 2}, {"Widt", 30}, {"Thrh", 230}}));
}

// Measured on the photo between 1 and 16 threads and tiles of 256 and 1000: a chain that a tile's
// left edge cuts keeps the rest of its row (measured 0.011 % of the samples).
constexpr double kCornerRemovalShare = 0.001;

TEST_F(ContourinkPlugin, CornerRemovalDependsOnTheTilesWithinABound) {
  const Document photo = testkit::SamplePhoto("chelsea.png");
  const qlhost::Descriptor settings = Settings({{"Edge", 2}, {"Widt", 2}, {"Thrh", 215}, {"CLnM", 1}});
  auto run = [&](int threads, int tile) { return RunLaidOut(photo, settings, threads, tile, tile); };
  const Document reference = run(1, 1000);
  double worst = 0;
  for (int threads : {1, 16})
    for (int tile : {256, 1000}) {
      const Document doc = run(threads, tile);
      int64_t differing = 0, samples = 0;
      for (size_t ch = 0; ch < doc.channels.size(); ++ch)
        for (int32_t y = 0; y < doc.height; ++y)
          for (int32_t x = 0; x < doc.width; ++x, ++samples)
            differing += doc.channels[ch].plane.Get(x, y) != reference.channels[ch].plane.Get(x, y);
      worst = std::max(worst, double(differing) / double(samples));
      // The bands of one tile never differ: only tile edges cut a chain.
      if (tile == 1000) {
        EXPECT_EQ(differing, 0) << threads;
      }
    }
  std::printf("corner removal: %.4f %% of the samples differ between layouts\n", 100 * worst);
  EXPECT_LE(worst, kCornerRemovalShare);
}

TEST_F(ContourinkPlugin, ATransparentBackgroundClearsOnlyTheBackground) {
  const Document flat = testkit::SamplePhoto("chelsea.png");
  Document layer = flat;
  layer.AddTransparency(200);
  const Document original = layer;
  ASSERT_EQ(Run(layer, Options(Settings({{"Edge", 2}, {"Thrh", 200}, {"Tran", 1}}))), noErr);
  ASSERT_TRUE(layer.transparency.has_value());
  const auto& alpha = layer.transparency->plane;
  int64_t cleared = 0, kept = 0;
  for (int32_t y = 0; y < layer.height; ++y)
    for (int32_t x = 0; x < layer.width; ++x) {
      const bool line = layer.channels[0].plane.Get(x, y) == 0 && layer.channels[1].plane.Get(x, y) == 0 &&
                        layer.channels[2].plane.Get(x, y) == 0;
      if (alpha.Get(x, y) == 0 && !line) {
        ++cleared;
        // The background keeps its colour.
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_EQ(layer.channels[size_t(ch)].plane.Get(x, y), original.channels[size_t(ch)].plane.Get(x, y));
      } else if (line) {
        ++kept;
        EXPECT_EQ(alpha.Get(x, y), original.transparency->plane.Get(x, y));
      }
    }
  EXPECT_GT(cleared, 0);
  EXPECT_GT(kept, 0);
  // On a flat image the switch changes nothing.
  Document withSwitch = flat, without = flat;
  ASSERT_EQ(Run(withSwitch, Options(Settings({{"Edge", 2}, {"Tran", 1}}))), noErr);
  ASSERT_EQ(Run(without, Options(Settings({{"Edge", 2}}))), noErr);
  EXPECT_EQ(qlhost::FirstDifference(withSwitch, without), "");
}

} // namespace

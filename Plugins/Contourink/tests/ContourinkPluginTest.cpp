// The Contourink bundle run by the real host library: strips over the whole width give one
// result for every layout, corner removal's chains along a row included; the strips' progress,
// cancel and a failed read; the transparent background on layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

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

// Grain strong enough that nearly every pixel is an edge at a low threshold: the map is solid, and
// corner removal's chains run along whole rows, across every tile and band edge.
Document Grain(int32_t width, int32_t height) {
  Document doc = testkit::Pattern(plugInModeRGBColor, width, height, false);
  uint32_t state = 5;
  for (auto& channel : doc.channels)
    channel.plane.Generate([&](int32_t x, int32_t y) {
      state = state * 1664525u + 1013904223u;
      return uint16_t(std::clamp(int32_t((x + y) % 160) + int32_t(state >> 26) * 6, 0, 255));
    });
  return doc;
}

TEST_F(ContourinkPlugin, EveryLayoutGivesTheOneTileResult) {
  const Document photo = testkit::SamplePhoto("chelsea.png");
  const Document grain = Grain(230, 150);
  // Each method with each clean-up that reaches past the line width.
  for (const Document* doc : {&photo, &grain}) {
    ExpectSameForEveryLayout(*doc, Settings({{"Edge", 2}, {"Widt", 2}, {"Thrh", 225}, {"CLnM", 1}}));
    ExpectSameForEveryLayout(*doc, Settings({{"Edge", 1}, {"Widt", 4}, {"Dirc", 60}, {"Thrh", 215}, {"CLnM", 1}}));
    ExpectSameForEveryLayout(*doc, Settings({{"Edge", 0}, {"NFlt", 10}, {"CLnM", 1}}));
  }
  ExpectSameForEveryLayout(photo, Settings({{"Edge", 2}, {"Widt", 3}, {"Thrh", 200}, {"CLnM", 2}}));
  ExpectSameForEveryLayout(photo, Settings({{"Edge", 1}, {"Widt", 5}, {"Dirc", 100}, {"Thrh", 210}, {"CLnM", 3}}));
  ExpectSameForEveryLayout(photo, Settings({{"Edge", 0}, {"NFlt", 10}, {"CLnM", 4}}));
  ExpectSameForEveryLayout(photo, Settings({{"Edge", 2}, {"Widt", 30}, {"Thrh", 230}}));
}

// The rows each group of strips wrote, as a run's progress reports them: a cancel asked for at
// the first report leaves that group written and the rest of the image as it was; a read that
// fails ends the pass with the host's stop, the strips before it written.
TEST_F(ContourinkPlugin, ACancelOrAFailedReadLeavesTheGroupsBeforeItWritten) {
  const Document original = Grain(120, 300);
  const qlhost::Descriptor settings = Settings({{"Edge", 2}, {"Widt", 2}, {"Thrh", 225}, {"CLnM", 1}});
  qlhost::RunOptions options = Options(settings);
  options.threads = 2;
  std::vector<std::pair<int32_t, int32_t>> progress;
  options.progress = [&](int32_t done, int32_t total) { progress.emplace_back(done, total); };
  Document whole = original;
  ASSERT_EQ(Run(whole, options), noErr);
  ASSERT_GE(progress.size(), 2u);
  for (size_t i = 0; i < progress.size(); ++i)
    EXPECT_EQ(progress[i], std::make_pair(int32_t(i + 1), int32_t(progress.size())));
  // The rows that match the whole run and those that keep the original: a prefix and the rest.
  auto written = [&](const Document& doc) {
    int32_t rows = 0;
    for (int32_t y = 0; y < doc.height; ++y) {
      bool same = true, kept = true;
      for (size_t c = 0; c < 3; ++c)
        for (int32_t x = 0; x < doc.width; ++x) {
          same &= doc.Get(c, x, y) == whole.Get(c, x, y);
          kept &= doc.Get(c, x, y) == original.Get(c, x, y);
        }
      if (same && rows == y) ++rows;
      else EXPECT_TRUE(kept) << "row " << y << " is neither written nor kept";
    }
    return rows;
  };
  Document cancelled = original;
  progress.clear();
  options.faults.abortAfterTiles = 0;
  EXPECT_EQ(Run(cancelled, options), userCanceledErr);
  EXPECT_EQ(progress.size(), 1u);
  const int32_t rows = written(cancelled);
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, original.height);

  Document failed = original;
  options.faults.abortAfterTiles = -1;
  options.faults.stopAfterChannelReads = 9; // three planes a strip
  EXPECT_EQ(Run(failed, options), userCanceledErr);
  EXPECT_LT(written(failed), original.height);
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

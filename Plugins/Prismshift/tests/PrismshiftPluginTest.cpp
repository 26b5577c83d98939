// The Prismshift bundle run by the real host library: neutral settings, seams between padded
// tiles, tiles on several threads, and the bound of the sharpening's dependence on the tile layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Host/Document.h"
#include "Plugins/Prismshift/Source/PrismshiftPass.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

// Measured on the photo between tiles of 256 and 1000: 1.
constexpr int32_t kLayoutBound = 1;

using qlhost::Document;
using testkit::Settings;

class PrismshiftPlugin : public testkit::PluginFixture {
 protected:
  PrismshiftPlugin() : PluginFixture("Prismshift") {}

  Document Run(const Document& original, const std::vector<std::pair<const char*, int32_t>>& settings, int tile,
               int threads = 0) {
    Document doc = original;
    qlhost::Descriptor descriptor;
    for (const auto& [key, value] : settings) descriptor.PutInteger(testkit::Key(key), value);
    qlhost::RunOptions options = Options(descriptor);
    options.tileWidth = options.tileHeight = tile;
    options.threads = threads;
    EXPECT_EQ(PluginFixture::Run(doc, options), noErr);
    return doc;
  }
};

TEST_F(PrismshiftPlugin, TheMarginFollowsTheSettingsAndStaysInTheRectangle) {
  Parameters p{};
  struct Case { int32_t red, blue, sharpen; int64_t width, height; int32_t pad; } cases[] = {
      {0, 0, 0, 100, 100, 0}, {250, -120, 0, 100, 100, 3}, {250, 0, 10, 100, 100, 4}, {990, 0, 1, 5, 3, 5},
  };
  for (const Case& c : cases) {
    p.redCyan = c.red, p.blueYellow = c.blue, p.sharpenGreen = c.sharpen;
    EXPECT_EQ(PrismshiftPadding(p, c.width, c.height), c.pad) << c.red;
  }
}

TEST_F(PrismshiftPlugin, LateralShiftsLeaveNoSeamsBetweenTiles) {
  // Shifts beyond the fixed margin of 4 pixels, either way: the margin grows with them, past the
  // tiles themselves where they are small, and its pixels are those before any tile was written.
  const Document photo = testkit::SamplePhoto("chelsea.png");
  for (const int32_t amount : {-700, 450, 990})
    for (const int tile : {64, 6}) {
      const std::vector<std::pair<const char*, int32_t>> settings = {{"RdCy", amount}, {"BlYl", -amount / 2}};
      const Document small = Run(photo, settings, tile), whole = Run(photo, settings, 1000);
      EXPECT_EQ(testkit::LargestDifference(small, whole), 0)
          << amount << " tile " << tile << " " << qlhost::FirstDifference(small, whole);
    }
}

TEST_F(PrismshiftPlugin, TilesTransformedSideBySideGiveTheOneThreadsResult) {
  // Rows of tiles with a last narrow column and a short last row, on several threads.
  const Document photo = testkit::SamplePhoto("chelsea.png");
  const std::vector<std::pair<const char*, int32_t>> settings = {{"RdCy", 300}, {"GrMg", -250}, {"ShRd", 350},
                                                                  {"ShBl", 380}};
  for (const int tile : {256, 37}) {
    const Document one = Run(photo, settings, tile, 1);
    for (const int threads : {3, 8})
      EXPECT_EQ(testkit::LargestDifference(Run(photo, settings, tile, threads), one), 0)
          << "tile " << tile << " threads " << threads;
  }
}

TEST_F(PrismshiftPlugin, SharpeningDependsOnTheTileLayoutWithinABound) {
  // Each padded tile restarts the kernel's run down the rows at its own first row.
  const Document photo = testkit::SamplePhoto("chelsea.png");
  const std::vector<std::pair<const char*, int32_t>> settings = {{"RdCy", 300}, {"ShRd", 380}, {"ShGr", 300},
                                                                  {"ShBl", 200}};
  const int32_t largest = testkit::LargestDifference(Run(photo, settings, 256), Run(photo, settings, 1000));
  std::printf("largest tile-layout difference %d\n", largest);
  EXPECT_LE(largest, kLayoutBound);
  const std::vector<std::pair<const char*, int32_t>> off = {{"RdCy", 0}, {"GrMg", 0}, {"BlYl", 0},
                                                             {"ShRd", 0}, {"ShGr", 0}, {"ShBl", 0}};
  EXPECT_EQ(testkit::LargestDifference(Run(photo, off, 256), photo), 0) << "all amounts 0 leave the photo unchanged";
}

} // namespace

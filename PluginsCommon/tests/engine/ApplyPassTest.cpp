/*
 * Runs the filter's entry points against a simulated host document and checks the pixels,
 * progress, error codes and cleanup that result. The ApplyPass tests build a TestHost filled with
 * a computable pattern, set faults or target flags on it, run DoFilter with a chosen processor
 * count, and then compare each channel with values worked out again from the same formula. The
 * PreviewPass tests fill in gData by hand and call the preview, estimate, pointer and dialog
 * functions directly. Both rely on shared globals: glue records progress and errors, made lists
 * the transformers created, and testplugin::state() can replace the manager, so each test has to
 * leave these reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestHost.h"
#include "EngineTestSupport.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/MOffsetTilesManager.h"
#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

using namespace enginetest;

using Bands = std::vector<std::pair<int, int>>;

namespace {

// Computes a sample from its position alone, so a test can work out the original again instead of
// keeping a copy. Channel 1 at x 2, y 3 gives v = 62 + 51 + 101 = 214: 214 at 8 bits, and 214 * 97
// = 20758 at 16 bits. The 16-bit values stay within 0 to 32768.
uint16_t Original(int channel, int32_t x, int32_t y, int depth) {
  const uint32_t v = uint32_t(x * 31 + y * 17 + channel * 101);
  return uint16_t(depth == 8 ? v % 256 : (v * 97) % 32769);
}

// The tiles written, in the order of their first write, with the samples written into each: the
// bands write their own rows, so a tile takes several writes per channel.
struct TileWrite {
  VRect tile;
  int64_t samples = 0;
};

// Rebuilds the tile sequence from the host's log of writes. It divides by the tile size, so it
// needs a host with non-zero tile width and height, and writes that begin inside the filter
// rectangle.
std::vector<TileWrite> TilesWritten(const TestHost& host) {
  const int32_t width = host.record.outTileWidth, height = host.record.outTileHeight;
  const Rect filter = host.record.filterRect;
  std::vector<TileWrite> tiles;
  for (const VRect& w : host.writes) {
    VRect tile;
    // Snaps the write's corner to the tile grid, which starts at the filter rectangle and not at
    // the document's origin. With filter.top 100, bottom 501 and tiles 256 high, a write at row
    // 400 gives 300 / 256 = 1, so the tile runs from 356 to min(612, 501) = 501.
    tile.top = filter.top + (w.top - filter.top) / height * height;
    tile.left = filter.left + (w.left - filter.left) / width * width;
    tile.bottom = std::min(tile.top + height, int32_t(filter.bottom));
    tile.right = std::min(tile.left + width, int32_t(filter.right));
    // Only the latest entry is compared. A pass that came back to an earlier tile would add a
    // second entry for it, so the checks on the number of tiles also catch tiles written out of
    // turn.
    const bool same = !tiles.empty() && tiles.back().tile.top == tile.top && tiles.back().tile.left == tile.left;
    if (!same) tiles.push_back({tile, 0});
    tiles.back().samples += int64_t(w.bottom - w.top) * (w.right - w.left);
  }
  return tiles;
}

int64_t Area(const VRect& r) { return int64_t(r.bottom - r.top) * (r.right - r.left); }

// A host document with the pattern, and the pass run through DoFilter.
class ApplyPass : public ::testing::Test {
protected:
  std::unique_ptr<TestHost> host;

  // Call this before changing faults, target flags or the filter rectangle, because it replaces
  // the host and drops such settings with the old one.
  void MakeHost(int32_t width, int32_t height, int depth, bool transparency, int32_t tileWidth = 256,
                int32_t tileHeight = 256) {
    host = std::make_unique<TestHost>(width, height, depth,
                                      depth == 8 ? plugInModeRGBColor : plugInModeRGB48, 3,
                                      transparency, tileWidth, tileHeight);
    host->Generate([depth](int c, int32_t x, int32_t y) { return Original(c, x, y, depth); });
    glue.Clear();
  }
  void Run(int processors, std::function<void(PatternTransformer&)> setUp = nullptr) {
    // The destructor puts the count back to 0 even when DoFilter throws, which
    // AMissingSuiteIsNeverTakenForSuccess depends on.
    struct ProcessorCount {
      explicit ProcessorCount(int n) { MPSetProcessorCount(n); }
      ~ProcessorCount() { MPSetProcessorCount(0); }
    } count(processors);
    UsePatternTransformers(std::move(setUp));
    // Cleared first, so that a non-zero result afterwards comes from this pass.
    host->result = 0;
    DoFilter();
  }
  // Every targeted channel holds the pattern's output of its own plane (the colour channels in
  // list order, the transparency last), every untargeted one its original.
  void ExpectFiltered(const std::string& what) {
    // The comparison covers whole channels, so it suits only passes whose filter rectangle is the
    // whole document. The index c picks both the original pattern and the expected plane.
    const std::vector<TestChannel*> all = host->AllChannels();
    for (size_t c = 0; c < all.size(); ++c) {
      for (int32_t y = 0; y < all[c]->height; ++y)
        for (int32_t x = 0; x < all[c]->width; ++x) {
          const uint16_t original = Original(int(c), x, y, all[c]->depth);
          const uint16_t want = all[c]->desc.target
                                    ? PatternTransformer::Expected(original, x, y, int(c), all[c]->depth)
                                    : original;
          if (all[c]->Get(x, y) != want) {
            // One report is enough: returning here keeps a broken pass from logging a failure for
            // every sample.
            ADD_FAILURE() << what << ": channel " << c << " at " << x << "," << y;
            return;
          }
        }
    }
  }
  // A failing ASSERT_EQ leaves only this helper; the calling test goes on to its next check.
  void ExpectUnchanged() {
    const std::vector<TestChannel*> all = host->AllChannels();
    for (size_t c = 0; c < all.size(); ++c)
      for (int32_t y = 0; y < all[c]->height; ++y)
        for (int32_t x = 0; x < all[c]->width; ++x)
          ASSERT_EQ(all[c]->Get(x, y), Original(int(c), x, y, all[c]->depth));
  }
  // Checks that the pass gave back what it took, on success and failure alike: no buffer still
  // allocated, each acquire matched by a release, and no manager still registered as the instance.
  void ExpectNothingLeft() {
    EXPECT_EQ(host->liveBuffers, 0);
    EXPECT_EQ(host->acquires, host->releases);
    EXPECT_EQ(MTilesManager::sInstance, nullptr);
  }
};

} // namespace

TEST_F(ApplyPass, OutputIsTheSameForEveryWorkerCountAndTileSize) {
  struct Tiles {
    int32_t width, height;
  };
  // Tiles of 17 x 64 cut the 45 x 300 document into columns of 17, 17 and 11 and leave a last row
  // of 44 lines, so the worker counts up to 25 meet bands that cannot all be equally high.
  for (int depth : {8, 16})
    for (const Tiles tiles : {Tiles{256, 256}, Tiles{17, 64}, Tiles{40, 100}})
      for (int processors = 1; processors <= 25; ++processors) {
        MakeHost(45, 300, depth, true, tiles.width, tiles.height);
        Run(processors);
        const std::string what = std::to_string(depth) + "-bit, tiles " +
                                 std::to_string(tiles.width) + "x" + std::to_string(tiles.height) +
                                 ", " + std::to_string(processors) + " processors";
        ASSERT_EQ(host->result, 0) << what;
        ExpectFiltered(what);
        ExpectNothingLeft();
      }
}

TEST_F(ApplyPass, WalksTheFilterRectangleTileByTileWithProgress) {
  MakeHost(1000, 700, 8, false);
  Run(4);
  ASSERT_EQ(host->result, 0);
  const std::vector<TileWrite> tiles = TilesWritten(*host);
  // 1000 / 256 needs four columns, the last 1000 - 768 = 232 wide, and 700 / 256 needs three rows,
  // the last 700 - 512 = 188 high, which makes 12 tiles.
  ASSERT_EQ(tiles.size(), 12u);
  // Three channels without transparency: exactly three samples per pixel means no row was skipped
  // or written twice in the total.
  for (const TileWrite& t : tiles) EXPECT_EQ(t.samples, 3 * Area(t.tile));
  std::vector<std::pair<int32_t, int32_t>> expectedProgress;
  for (int i = 1; i <= 12; ++i) expectedProgress.emplace_back(i, 12);
  EXPECT_EQ(host->progress, expectedProgress);
  const VRect last = tiles.back().tile;
  EXPECT_EQ(last.right - last.left, 232);
  EXPECT_EQ(last.bottom - last.top, 188);
  const VRect fifth = tiles[4].tile; // row-major: the second row's first tile
  EXPECT_EQ(fifth.top, 256);
  EXPECT_EQ(fifth.left, 0);
  ExpectFiltered("1000 x 700");
}

TEST_F(ApplyPass, ACancelAfterTheFirstTileLeavesOneTileWritten) {
  MakeHost(1000, 700, 8, false);
  // The host lets one tile through before it asks to stop. The tile already written stays complete
  // in all three channels, and the result is -128.
  host->faults.tilesBeforeAbort = 1;
  Run(4);
  EXPECT_EQ(host->result, -128);
  const std::vector<TileWrite> tiles = TilesWritten(*host);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].tile.bottom, 256);
  EXPECT_EQ(tiles[0].tile.right, 256);
  EXPECT_EQ(tiles[0].samples, 3 * Area(tiles[0].tile));
  ExpectNothingLeft();
}

TEST_F(ApplyPass, AStopDuringAReadEndsThePassWithNothingWritten) {
  MakeHost(300, 300, 8, false);
  host->faults.readsBeforeStop = 2;
  Run(4);
  EXPECT_EQ(host->result, -128);
  // The count standing at 2 shows that no further read followed the stop.
  EXPECT_EQ(host->reads, 2);
  EXPECT_TRUE(host->writes.empty());
  ExpectNothingLeft();
}

TEST_F(ApplyPass, ABufferFailureIsReportedAndAnswersMinus108) {
  MakeHost(300, 300, 8, false);
  host->faults.allocationsBeforeFailure = 1; // the scratch array only
  Run(4);
  EXPECT_EQ(host->result, -108);
  ASSERT_EQ(glue.errors.size(), 1u);
  EXPECT_EQ(glue.errors[0], std::make_tuple(17000, 1, int32_t(0xdeadbeef)));
  // The failure comes before any pixel is read, so the document must still hold its original
  // pattern.
  EXPECT_EQ(host->reads, 0);
  ExpectUnchanged();
  ExpectNothingLeft();
}

TEST_F(ApplyPass, AThrowingWorkerFailsThePassCleanly) {
  MakeHost(300, 600, 16, true);
  MPSetProcessorCount(4);
  UsePatternTransformers([](PatternTransformer& t) {
    // The set-up runs before the new transformer joins made, so made.size() is the index it is
    // about to get: 1 means the second.
    if (made.size() == 1) // the second worker, on its third band
      t.beforeTile = [](PatternTransformer& self) {
        // The current band is already in bands when beforeTile runs, so size 3 means the third
        // band is about to be transformed, and the throw comes before its output exists.
        if (self.bands.size() == 3) throw std::runtime_error("band failed");
      };
  });
  host->result = 0;
  DoFilter();
  MPSetProcessorCount(0);
  EXPECT_EQ(host->result, -108);
  // The document has 2 x 3 tiles. Each worker gets one band per tile, so a failure in the third
  // band belongs to the third tile, and only two tiles are reported as done.
  EXPECT_EQ(host->progress.size(), 2u);
  // Two whole tiles; of the failed one at most the other bands' rows.
  const std::vector<TileWrite> tiles = TilesWritten(*host);
  ASSERT_GE(tiles.size(), 2u);
  ASSERT_LE(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].samples, 4 * Area(tiles[0].tile));
  EXPECT_EQ(tiles[1].samples, 4 * Area(tiles[1].tile));
  if (tiles.size() == 3) {
    // The failing band's rows can never arrive, so the third tile has to stay short of its four
    // full planes, however far the other workers got.
    EXPECT_LT(tiles[2].samples, 4 * Area(tiles[2].tile));
  }
  ExpectNothingLeft();
}

namespace {

// Padding keeps the pass in its whole-tile form.
class WholeTileManager : public MTilesManager {
public:
  using MTilesManager::MTilesManager;
  int32_t TilePaddingSize(const Parameters*) override { return 1; }
};

// Swaps in the padded manager for as long as the object lives. The destructor clears the hook, so
// a failed ASSERT that leaves the test early does not carry it into later tests.
struct WholeTileForm {
  WholeTileForm() {
    testplugin::state().buildTilesManager = [](bool isPreview) { return new WholeTileManager(isPreview); };
  }
  ~WholeTileForm() { testplugin::state().buildTilesManager = nullptr; }
};

} // namespace

// The bands that move their own rows give every transformer exactly the calls of the whole-tile
// form, partial last tiles, uneven bands and empty ones included.
TEST_F(ApplyPass, BothFormsGiveEveryTransformerTheSameBands) {
  struct Tiles {
    int32_t width, height;
  };
  for (int depth : {8, 16})
    for (const Tiles tiles : {Tiles{17, 64}, Tiles{256, 37}, Tiles{45, 300}})
      for (int processors : {2, 4, 7, 25}) {
        const std::string what = std::to_string(depth) + "-bit, tiles " + std::to_string(tiles.width) +
                                 "x" + std::to_string(tiles.height) + ", " + std::to_string(processors) +
                                 " processors";
        // Each transformer's calls, by its index; the transformers are gone after the pass.
        std::vector<Bands> forms[2] = {std::vector<Bands>(32), std::vector<Bands>(32)};
        for (int form = 0; form < 2; ++form) {
          std::optional<WholeTileForm> wholeTiles;
          if (form == 1) wholeTiles.emplace();
          // The odd height of 301 forces small last rows: with tiles 37 high, 8 * 37 = 296 leaves
          // 5 lines, fewer than 7 or 25 workers, so some bands are empty. Tiles 300 high leave a
          // single line.
          MakeHost(45, 301, depth, true, tiles.width, tiles.height);
          Bands* seen = forms[form].data();
          Run(processors, [seen](PatternTransformer& t) {
            // The slot's address is taken now, while made.size() is still this transformer's
            // index; read inside the callback it would be the final count. Each transformer
            // appends to its own vector, so no lock is used.
            t.beforeTile = [calls = &seen[made.size()]](PatternTransformer& self) {
              calls->push_back(self.bands.back());
            };
          });
          ASSERT_EQ(host->result, 0) << what;
          ExpectFiltered(what);
          ExpectNothingLeft();
        }
        EXPECT_EQ(forms[0], forms[1]) << what;
      }
}

// A slow band holds the others up only where they need its rows: the next band starts its second
// tile while the first is still in its first.
TEST_F(ApplyPass, BandsRunAheadOfASlowBand) {
  MakeHost(64, 600, 8, false, 64, 100);
  // Atomic because one worker sets secondTileStarted while another polls it.
  std::atomic<bool> secondTileStarted{false}, sawRunAhead{false};
  Run(4, [&](PatternTransformer& t) {
    // Copied into the callback by value, since made keeps growing after the set-up.
    const size_t index = made.size();
    t.beforeTile = [&, index](PatternTransformer& self) {
      if (index == 1 && self.bands.size() == 2) secondTileStarted = true;
      if (index == 0 && self.bands.size() == 1) {
        // If every tile waited for all its bands before the next one began, the second worker
        // could not reach its second tile while the first waits here. The deadline turns that
        // deadlock into a failed check after 10 seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!secondTileStarted && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawRunAhead = secondTileStarted.load();
      }
    };
  });
  ASSERT_EQ(host->result, 0);
  EXPECT_TRUE(sawRunAhead);
  ExpectFiltered("a slow first band");
  ExpectNothingLeft();
}

TEST_F(ApplyPass, AMissingSuiteIsNeverTakenForSuccess) {
  for (bool channelPorts : {false, true}) {
    MakeHost(100, 100, 8, false);
    // Exactly one suite is withheld in each round: the channel ports first, then the buffer suite.
    host->faults.noChannelPorts = !channelPorts;
    host->faults.noBufferSuite = channelPorts;
    EXPECT_ANY_THROW(Run(4)); // the entry point catches it
    EXPECT_EQ(host->result, -30900);
    ExpectUnchanged();
    ExpectNothingLeft();
  }
}

TEST_F(ApplyPass, AZeroTileSizeAnswersMinus30100) {
  for (auto [w, h] : {std::pair{0, 256}, std::pair{256, 0}}) {
    MakeHost(100, 100, 8, false, w, h);
    Run(4);
    EXPECT_EQ(host->result, -30100);
    // The tile size is refused before the first read, so neither a zero width nor a zero height
    // gets as far as the tile arithmetic.
    EXPECT_EQ(host->reads, 0);
    ExpectNothingLeft();
  }
}

// The filter changes every plane; what it wrote reaches the targeted channels only.
TEST_F(ApplyPass, PartlyTargetedImagesGetWholePixelsAndOnlyTheTargetedChannelsWritten) {
  struct Case {
    std::string name;
    // These are indices into AllChannels: 0 to 2 are the colours and 3 the transparency. Leaving
    // out {0, 2} therefore targets green and transparency.
    std::vector<size_t> untargeted; // AllChannels order
    int32_t planes;
    int32_t filterCase; // without a transparency plane the filters see a flat image
  };
  const Case cases[] = {
      {"green and transparency", {0, 2}, 4, filterCaseEditableTransparencyNoSelection},
      {"transparency only", {0, 1, 2}, 4, filterCaseEditableTransparencyNoSelection},
      {"colour without transparency", {3}, 3, filterCaseFlatImageNoSelection},
  };
  for (const Case& c : cases) {
    MakeHost(300, 280, 8, true);
    // The flags have to change before the probe and the run, because the plane count expected
    // below depends on them.
    for (size_t channel : c.untargeted) host->AllChannels()[channel]->desc.target = false;
    {
      UsePatternTransformers();
      // The inner scope destroys this manager before DoFilter runs its own pass.
      MTilesManager probe(false);
      EXPECT_EQ(probe.Planes(), c.planes) << c.name;
    }
    std::atomic<int> bands{0}, otherCases{0}; // the bands run on the workers
    Run(4, [&](PatternTransformer& t) {
      t.beforeTile = [&](PatternTransformer& self) {
        ++bands;
        if (self.filterCase != c.filterCase) ++otherCases;
      };
    });
    ASSERT_EQ(host->result, 0) << c.name;
    // Without this check, a pass that transformed nothing would satisfy the count of zero below.
    EXPECT_GT(bands.load(), 0) << c.name;
    EXPECT_EQ(otherCases.load(), 0) << c.name;
    ExpectFiltered(c.name);
    const std::vector<TileWrite> tiles = TilesWritten(*host);
    EXPECT_EQ(tiles.size(), 4u) << c.name;
    // The document splits into 2 x 2 tiles. Each holds one sample per pixel for every targeted
    // channel, so with {0, 2} left out it is 4 - 2 = 2 times the area, although the filter worked
    // on four planes.
    for (const TileWrite& t : tiles)
      EXPECT_EQ(t.samples, int64_t(4 - c.untargeted.size()) * Area(t.tile)) << c.name;
    ExpectNothingLeft();
  }
}

TEST_F(ApplyPass, AnEmptyFilterRectangleTransformsNothing) {
  MakeHost(100, 100, 8, false);
  // Rect lists top, left, bottom, right, so this one is 30 wide and 0 high. An empty area counts
  // as success, not as an error.
  host->record.filterRect = Rect{50, 50, 50, 80};
  Run(4);
  EXPECT_EQ(host->result, 0);
  EXPECT_EQ(host->reads, 0);
  ExpectNothingLeft();
}

namespace {

// The offset manager, and one that keeps its pass in the whole-tile form.
template <int32_t padding>
class OffsetManager : public MOffsetTilesManager {
public:
  using MOffsetTilesManager::MOffsetTilesManager;
  int32_t TilePaddingSize(const Parameters* p) override {
    // A padding of 0 keeps the base manager's own answer, and any other value replaces it.
    // OffsetManager<1> is thus the whole-tile variant.
    return padding ? padding : MOffsetTilesManager::TilePaddingSize(p);
  }
};

} // namespace

// Transformers of the offset pass see the filter rectangle's corner as (0, 0) and its size as the
// frame, in both forms of the pass, while the host still reads and writes document places.
TEST_F(ApplyPass, TheOffsetManagerHandsTilesRelativeToTheFilterRectangle) {
  const Rect filter{100, 50, 501, 1050}; // 1000 wide: four 256-wide tile columns
  for (bool wholeTiles : {false, true})
    for (int processors : {1, 4}) {
      const std::string what = std::string(wholeTiles ? "whole tiles" : "bands through") + ", " +
                               std::to_string(processors) + " processors";
      MakeHost(1100, 520, 8, true);
      host->record.filterRect = filter;
      // The return type is spelled out because the two branches return pointers to different
      // classes.
      testplugin::state().buildTilesManager = [wholeTiles](bool isPreview) -> MTilesManager* {
        if (wholeTiles) return new OffsetManager<1>(isPreview);
        return new OffsetManager<0>(isPreview);
      };
      // The transformers are gone after the pass: what they were given is kept here.
      std::mutex seenLock;
      std::vector<std::pair<int, int>> bandsSeen, framesSeen;
      int preFlights = 0;
      Run(processors, [&](PatternTransformer& t) {
        t.beforeTile = [&](PatternTransformer& self) {
          // Several workers append to the same vectors and add to the same counter, so each
          // callback holds the lock while it records.
          std::lock_guard lock(seenLock);
          bandsSeen.push_back(self.bands.back());
          framesSeen.push_back(self.frames.back());
          preFlights += self.preFlights;
        };
      });
      // Cleared before the first ASSERT, which could otherwise leave the test with the hook still
      // set.
      testplugin::state().buildTilesManager = nullptr;
      ASSERT_EQ(host->result, 0) << what;

      const std::vector<TestChannel*> all = host->AllChannels();
      for (size_t c = 0; c < all.size(); ++c)
        for (int32_t y = 0; y < all[c]->height; ++y)
          for (int32_t x = 0; x < all[c]->width; ++x) {
            const uint16_t original = Original(int(c), x, y, 8);
            const bool inside = x >= filter.left && x < filter.right && y >= filter.top && y < filter.bottom;
            const uint16_t want =
                inside ? PatternTransformer::Expected(original, x - filter.left, y - filter.top, int(c), 8)
                       : original;
            ASSERT_EQ(all[c]->Get(x, y), want) << what << ": channel " << c << " at " << x << "," << y;
          }
      EXPECT_EQ(preFlights, 0) << what;
      for (const auto& frame : framesSeen) EXPECT_EQ(frame, std::make_pair(1000, 401)) << what;
      ASSERT_FALSE(bandsSeen.empty()) << what;
      // Bands count rows from the rectangle's top, so together they reach from 0 to 501 - 100 =
      // 401, not from 100 to 501.
      EXPECT_EQ(std::min_element(bandsSeen.begin(), bandsSeen.end())->first, 0) << what;
      EXPECT_EQ(std::max_element(bandsSeen.begin(), bandsSeen.end(),
                                 [](auto a, auto b) { return a.second < b.second; })
                    ->second,
                401)
          << what;
      const std::vector<TileWrite> tiles = TilesWritten(*host);
      // Four columns and two rows, 256 and 145 high. The fourth tile starts at 50 + 768 = 818 and
      // ends at the filter's right edge, 1050.
      ASSERT_EQ(tiles.size(), 8u) << what;
      EXPECT_EQ(tiles[0].tile.top, 100) << what;
      EXPECT_EQ(tiles[0].tile.left, 50) << what;
      EXPECT_EQ(tiles[3].tile.left, 50 + 768) << what;
      EXPECT_EQ(tiles[3].tile.right, 1050) << what;
      EXPECT_EQ(host->progress.back(), std::make_pair(8, 8)) << what;
      ExpectNothingLeft();
    }
}

namespace {

// The preview at 1:1 over a 20 x 10 visible area, through the preview buffers' own geometry.
class PreviewPass : public ::testing::Test {
protected:
  // The body runs after all members are initialised, so the buffers already exist when data takes
  // their addresses; they must not be resized afterwards. gData has to be set before
  // GetProxySrcDestMag works out the area, and the destructor clears it again.
  PreviewPass() {
    data.proxyWidth = 20;
    data.proxyHeight = 10;
    data.proxyPlanes = 3;
    data.bytesPerPixel = 3;
    data.bytesPerChannel = 1;
    data.proxyRowBytes = 256;
    data.proxyMode = plugInModeRGBColor;
    data.magIndex = 4;
    data.magnification = 1.0f;
    data.sourceRect = Rect{2, 5, 12, 25};
    data.proxyBuffer1 = source.data();
    data.proxyBuffer2 = result.data();
    gData = &data;
    GetProxySrcDestMag(area.src, area.dst, area.width, area.height, area.planes, area.x0, area.x1,
                       area.y0, area.y1);
    glue.Clear();
    UsePatternTransformers();
  }
  ~PreviewPass() override {
    gData = nullptr;
    glue.Clear();
  }
  struct {
    uint8_t *src, *dst;
    int32_t width, height, planes, x0, x1, y0, y1;
  } area;
  // Its 800 x 400 size is what the estimate test scales up to.
  TestHost host{800, 400, 8, plugInModeRGBColor, 3, false};
  Data data{};
  // Source and result start with different values, 9 and 0, so a byte that was copied can be told
  // from one never written.
  std::vector<uint8_t> source = std::vector<uint8_t>(256 * 74, 9);
  std::vector<uint8_t> result = std::vector<uint8_t>(256 * 74, 0);
};

} // namespace

TEST_F(PreviewPass, TransformsTheVisibleAreaAndFillsThenClearsTheBar) {
  ASSERT_LT(area.y0, area.y1);
  MTilesManager preview(true);
  TransformProxyBuffer(nullptr);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->bands, (Bands{{area.y0, area.y1}}));
  EXPECT_EQ(made[0]->scaleX, 1);
  EXPECT_EQ(made[0]->planes, 3);
  EXPECT_EQ(result[0], 9); // outside the area: the copied source
  // Turns the destination pointer into an index, so the first plane of the area's top left pixel
  // can be checked in the result buffer.
  const ptrdiff_t inside = area.dst - result.data();
  EXPECT_EQ(result[size_t(inside)], PatternTransformer::Expected(9, area.x0, area.y0, 0, 8));
  // The bar is filled to 10 of 10, the height of the area, and then set back to 0.
  EXPECT_EQ(glue.progress, (std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {0, 10}}));
  EXPECT_EQ(glue.endings, (std::vector<int32_t>{0}));
}

TEST_F(PreviewPass, ACancelEndsTheTransformQuietly) {
  UsePatternTransformers([](PatternTransformer& t) {
    t.beforeTile = [](PatternTransformer& self) {
      // With abortAnswer set, the progress call answers true and the callback aborts. Its own (0,
      // 10) is logged first, then the same fill and clear as in a finished transform.
      if (self.updateProgress(0, 10)) MTileTransformer::abort();
    };
  });
  glue.abortAnswer = true;
  MTilesManager preview(true);
  EXPECT_NO_THROW(TransformProxyBuffer(nullptr));
  EXPECT_EQ(glue.progress,
            (std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {10, 10}, {0, 10}}));
  EXPECT_EQ(glue.endings, (std::vector<int32_t>{0}));
}

TEST_F(PreviewPass, TheStatisticsFormRunsTheSameAreaAndEndsQuietlyOnCancel) {
  {
    MScanTilesManager preview(true, nullptr);
    TransformProxyBuffer(nullptr); // a scanning plug-in's preview comes only with statistics
    // The plain call must leave the transformer untouched. The progress check below covers both
    // calls, so it also shows that the first one reported nothing.
    EXPECT_TRUE(made[0]->bands.empty());
    TransformProxyBufferStatistics(nullptr, nullptr);
    EXPECT_EQ(made[0]->bands, (Bands{{area.y0, area.y1}}));
    EXPECT_EQ(glue.progress, (std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {0, 10}}));
  }
  glue.Clear();
  UsePatternTransformers([](PatternTransformer& t) {
    t.beforeTile = [](PatternTransformer&) { MTileTransformer::abort(); };
  });
  // The first manager went out of scope above, and the new set-up makes made[0] a new transformer.
  // This one aborts before any progress is reported, yet the ending is still recorded.
  MScanTilesManager preview(true, nullptr);
  TransformProxyBufferStatistics(nullptr, nullptr);
  EXPECT_TRUE(glue.progress.empty());
  EXPECT_EQ(glue.endings, (std::vector<int32_t>{0}));
}

TEST_F(PreviewPass, TheEstimateScalesTheVisibleAreaToTheFilterRectangle) {
  // The measured time of 1000000 for 20 * 10 = 200 pixels counts as one second, and the 800 x 400
  // document is 320000 / 200 = 1600 times as large, so the answer is 1600.
  EXPECT_EQ(EstimatedSeconds(1000000, 0, 20, 0, 10), 800 * 400 / 200);
  EXPECT_EQ(EstimatedSeconds(1000000, 5, 5, 0, 10), 0); // an empty area
}

TEST_F(PreviewPass, PointerEventsReachOnCtlWithMinusOneWhenLeaving) {
  MTilesManager preview(true);
  MouseEnteredProxy();
  MouseExitedProxy();
  ASSERT_EQ(made[0]->pointer.size(), 2u);
  // Entering passes the bounds of the visible area in the order x0, x1, y0, y1; leaving passes -1
  // for all four.
  EXPECT_EQ(made[0]->pointer[0], (std::vector<int>{area.x0, area.x1, area.y0, area.y1}));
  EXPECT_EQ(made[0]->pointer[1], (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(PreviewPass, DoUIAnswersTheDialog) {
  glue.dialogAnswer = true;
  EXPECT_TRUE(DoUI());
  glue.dialogAnswer = false;
  EXPECT_FALSE(DoUI());
  // Whichever way the dialog was answered, no manager may stay registered after DoUI returns.
  EXPECT_EQ(MTilesManager::sInstance, nullptr);
}

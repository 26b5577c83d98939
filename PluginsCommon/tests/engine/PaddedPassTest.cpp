// Padded apply passes on a host that writes every tile back in place: whatever the margin's size
// against the tile, every padded read (tiles, full-width bands, the overlapping slices of a tile,
// whole padded tiles side by side) sees the image as it was before the pass, so the output is the
// one-tile run's, byte for byte. The side-by-side walk also keeps each padded tile to one call,
// runs the tiles at once whatever their height, and writes them back tile by tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EngineTestHost.h"
#include "PluginsCommon/MOverlapTilesManager.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

using namespace enginetest;

namespace {

// Each sample becomes a mix of the samples `reach` pixels away in the eight directions and of
// itself, reads clamped into what the call may see: the buffer's columns, and the buffer's rows or
// (for overlapping slices) the rows it was given. A margin holding anything but the original
// pixels changes the mix.
class ReachTransformer : public MTileTransformer {
public:
  ReachTransformer(bool isPreview, int32_t reach, bool withinCallRows)
      : MTileTransformer(isPreview, 1, 0), reach_(reach), withinCallRows_(withinCallRows) {}

  void TransformTile(int, int, int planes, int left, int right, int top, int bottom, uint8_t* src, uint8_t* dst,
                     int srcRowBytes, int dstRowBytes) override {
    const int bytes = is8bit ? 1 : 2;
    const int32_t modulus = is8bit ? 256 : 32769;
    const int32_t firstRow = withinCallRows_ ? top : tile_top, lastRow = withinCallRows_ ? bottom - 1 : tile_bottom;
    auto read = [&](int32_t x, int32_t y, int p) {
      x = std::clamp(x, int32_t(tile_left), int32_t(tile_right));
      y = std::clamp(y, firstRow, lastRow);
      const uint8_t* at = src + ptrdiff_t(y - top) * srcRowBytes + (ptrdiff_t(x - left) * planes + p) * bytes;
      uint16_t v = at[0];
      if (bytes == 2) std::memcpy(&v, at, 2);
      return int32_t(v);
    };
    const int32_t d = reach_;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x)
        for (int p = 0; p < planes; ++p) {
          const int32_t mix = read(x, y, p) + 3 * read(x - d, y - d, p) + 5 * read(x, y - d, p) +
                              7 * read(x + d, y - d, p) + 11 * read(x - d, y, p) + 13 * read(x + d, y, p) +
                              17 * read(x - d, y + d, p) + 19 * read(x, y + d, p) + 23 * read(x + d, y + d, p);
          const uint16_t out = uint16_t(mix % modulus);
          uint8_t* to = dst + ptrdiff_t(y - top) * dstRowBytes + (ptrdiff_t(x - left) * planes + p) * bytes;
          if (bytes == 1)
            *to = uint8_t(out);
          else
            std::memcpy(to, &out, 2);
        }
  }

private:
  int32_t reach_;
  bool withinCallRows_;
};

// A manager of the kind given whose tiles carry a margin of `padding` pixels.
template <class Manager>
class Padded : public Manager {
public:
  Padded(bool isPreview, int32_t padding) : Manager(isPreview), padding_(padding) {}
  int32_t TilePaddingSize(const Parameters*) override { return padding_; }

protected:
  int32_t padding_;
};

// Padded tiles cut into the plain bands, and into slices that overlap by the padding with one
// destination per transformer.
using PaddedTiles = Padded<MTilesManager>;
using OverlappingSlices = Padded<MOverlapTilesManager>;

// Full-width bands of a fixed height, whatever the host's tiles, each read with the padding above
// and below and its own rows cut into the plain bands.
class FullWidthBands : public Padded<MTilesManager> {
public:
  static constexpr int32_t kBandRows = 37;
  using Padded::Padded;
  int32_t SetupForApply() override { return SetupFullWidthBuffers(kBandRows + 2 * padding_); }
  void DoTransformImage(const Parameters* p) override {
    const Rect filter = gFilterRecord->filterRect;
    const int32_t planes = Planes();
    SetGlobals(1, FilterCase(), planes);
    SetupTileData(gFilterRecord->imageMode, p, planes);
    WalkFullWidthBands(kBandRows, padding_, [&](const FullWidthBand& band, uint8_t* src, uint8_t* dst,
                                                int32_t rowBytes) {
      const ptrdiff_t own = ptrdiff_t(band.top - band.paddedTop) * rowBytes;
      TransformTileForApply(filter.right - filter.left, filter.bottom - filter.top, planes, filter.left, filter.right,
                            band.top, band.bottom, src + own, dst + own, rowBytes, rowBytes);
    });
  }
};

// The same bands with the rows moved by the parts: each band's own rows in pieces of at least
// `kFewestRows` rows, each piece a call over its own rows that reads the margin's rows of the band
// around it, the next band read ahead meanwhile.
class FullWidthBandsInPieces : public Padded<MTilesManager> {
public:
  static constexpr int32_t kFewestRows = 3;
  using Padded::Padded;
  int32_t SetupForApply() override { return SetupFullWidthBuffers(FullWidthBands::kBandRows + 2 * padding_); }
  void DoTransformImage(const Parameters* p) override {
    const Rect filter = gFilterRecord->filterRect;
    const int32_t planes = Planes();
    SetGlobals(1, FilterCase(), planes);
    SetupTileData(gFilterRecord->imageMode, p, planes);
    WalkFullWidthBandsInPieces(
        FullWidthBands::kBandRows, padding_, kFewestRows, {}, {},
        [&](const FullWidthBand& band, Slice rows, MTileTransformer& t, uint8_t* src, uint8_t* dst, int32_t rowBytes) {
          const ptrdiff_t at = ptrdiff_t(rows.first) * rowBytes;
          t.TransformTile(filter.right - filter.left, filter.bottom - filter.top, planes, filter.left, filter.right,
                          band.paddedTop + rows.first, band.paddedTop + rows.last, src + at, dst + at, rowBytes,
                          rowBytes);
        });
  }
};

// The host's tiles padded by the margin, each transformed whole by one transformer, side by side
// on one transformer per processor.
class TilesSideBySide : public MTilesManager {
public:
  TilesSideBySide(bool isPreview, int32_t padding) : MTilesManager(isPreview, Workers::perProcessor), padding_(padding) {}
  int32_t TilePaddingSize(const Parameters*) override { return padding_; }
  int32_t SetupForApply() override { return SetupPaddedTilesSideBySide(padding_); }
  void DoTransformImage(const Parameters* p) override {
    const int32_t planes = Planes();
    SetGlobals(1, FilterCase(), planes);
    SetupTileData(gFilterRecord->imageMode, p, planes);
    WalkPaddedTilesSideBySide(padding_);
  }

private:
  int32_t padding_;
};

enum class Walk { tiles, slices, bands, bandPieces, sideBySide };

const char* NameOf(Walk walk) {
  switch (walk) {
    case Walk::tiles: return "padded tiles";
    case Walk::slices: return "overlapping slices";
    case Walk::bands: return "full-width bands";
    case Walk::bandPieces: return "full-width bands in pieces";
    case Walk::sideBySide: return "padded tiles side by side";
  }
  return "";
}

struct Layout {
  int32_t tileWidth, tileHeight, processors;
};

constexpr int32_t kWidth = 230, kHeight = 190;
const Rect kFilter{11, 7, 11 + 171, 7 + 211}; // the image's edges stay outside it

uint16_t Original(int depth, int c, int32_t x, int32_t y) {
  const uint32_t v = uint32_t(x * x * 7 + y * 31 + x * y * 3 + c * 101);
  return uint16_t(depth == 8 ? v % 256 : v % 32769);
}

// The samples of every channel, as TestChannel holds them.
using Image = std::vector<std::vector<uint8_t>>;

// What the transformer makes of the image read whole: reads clamped into the filter rectangle.
Image Expected(int32_t reach, int depth) {
  TestHost host(kWidth, kHeight, depth, depth == 8 ? plugInModeRGBColor : plugInModeRGB48, 3, true);
  const std::vector<TestChannel*> all = host.AllChannels();
  const int32_t modulus = depth == 8 ? 256 : 32769, d = reach;
  for (int c = 0; c < int(all.size()); ++c)
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        auto read = [&](int32_t dx, int32_t dy) {
          return int32_t(Original(depth, c, std::clamp(x + dx, kFilter.left, kFilter.right - 1),
                                  std::clamp(y + dy, kFilter.top, kFilter.bottom - 1)));
        };
        const bool inside = x >= kFilter.left && x < kFilter.right && y >= kFilter.top && y < kFilter.bottom;
        const int32_t mix = read(0, 0) + 3 * read(-d, -d) + 5 * read(0, -d) + 7 * read(d, -d) + 11 * read(-d, 0) +
                            13 * read(d, 0) + 17 * read(-d, d) + 19 * read(0, d) + 23 * read(d, d);
        all[size_t(c)]->Set(x, y, inside ? uint16_t(mix % modulus) : Original(depth, c, x, y));
      }
  Image image;
  for (TestChannel* c : all) image.push_back(c->bytes);
  return image;
}

// What one pass left: the samples of every channel and what the host saw.
struct Outcome {
  Image image;
  int16_t result = 0;
  std::vector<std::pair<int32_t, int32_t>> progress;
  std::vector<VRect> writes;
};

using BuildTransformer = std::function<MTileTransformer*(bool isPreview)>;

// One pass of `walk` with margins of `padding` pixels, by the reach transformer unless told.
Outcome RunPass(Walk walk, int32_t padding, int depth, const Layout& layout, const HostFaults& faults = {},
                BuildTransformer build = {}) {
  TestHost host(kWidth, kHeight, depth, depth == 8 ? plugInModeRGBColor : plugInModeRGB48, 3, true, layout.tileWidth,
                layout.tileHeight);
  host.record.filterRect = kFilter;
  host.faults = faults;
  host.Generate([depth](int c, int32_t x, int32_t y) { return Original(depth, c, x, y); });
  if (!build)
    build = [padding, walk](bool isPreview) { return new ReachTransformer(isPreview, padding, walk == Walk::slices); };
  testplugin::state().buildTileTransformer = build;
  testplugin::state().buildTilesManager = [padding, walk](bool isPreview) -> MTilesManager* {
    switch (walk) {
      case Walk::tiles: return new PaddedTiles(isPreview, padding);
      case Walk::slices: return new OverlappingSlices(isPreview, padding);
      case Walk::bands: return new FullWidthBands(isPreview, padding);
      case Walk::bandPieces: return new FullWidthBandsInPieces(isPreview, padding);
      case Walk::sideBySide: return new TilesSideBySide(isPreview, padding);
    }
    return nullptr;
  };
  MPSetProcessorCount(layout.processors);
  host.result = 0;
  DoFilter();
  MPSetProcessorCount(0);
  EXPECT_EQ(host.liveBuffers, 0);
  Outcome outcome;
  for (TestChannel* c : host.AllChannels()) outcome.image.push_back(c->bytes);
  outcome.result = host.result;
  outcome.progress = host.progress;
  outcome.writes = host.writes;
  return outcome;
}

} // namespace

TEST(PaddedPass, EveryLayoutGivesTheImageReadWholeWhateverTheMarginAgainstTheTile) {
  // Margins within a tile, taller than a 37-row tile and band, wider than a 100-column tile; the
  // one-tile run first.
  for (Walk walk : {Walk::tiles, Walk::slices, Walk::bands, Walk::bandPieces, Walk::sideBySide})
    for (int depth : {8, 16})
      for (int32_t padding : {1, 12, 50, 120}) {
        const Image expected = Expected(padding, depth);
        for (const Layout layout : {Layout{1000, 1000, 1}, Layout{100, 37, 1}, Layout{100, 37, 3}, Layout{256, 256, 2},
                                    Layout{256, 256, 16}, Layout{37, 100, 8}, Layout{64, 64, 5}})
          EXPECT_EQ(RunPass(walk, padding, depth, layout).image, expected)
              << NameOf(walk) << ", " << depth << "-bit, margin " << padding << ", tiles " << layout.tileWidth << "x"
              << layout.tileHeight << ", " << layout.processors << " processors";
      }
}

// The band walks move each band's rows on the workers (the pieces' walk reads a band ahead while
// the one before it is written): progress still comes once per band, and a cancel or a failed
// read leaves the bands before it written, each whole, and none after.
TEST(PaddedPass, BandsAreWrittenWholeInOrderUpToACancelOrAFailedRead) {
  const int32_t bands = (kFilter.bottom - kFilter.top + FullWidthBands::kBandRows - 1) / FullWidthBands::kBandRows;
  struct Case {
    const char* what;
    HostFaults faults;
    int16_t result;
    int32_t bandsWritten;
  };
  HostFaults cancelAfterTwo, stopInTheThirdBand, none;
  cancelAfterTwo.tilesBeforeAbort = 2;
  // Each band's rows are read in one part per transformer, four channels a part.
  stopInTheThirdBand.readsBeforeStop = 2 * 4 * 4 + 5;
  const Case cases[] = {{"no fault", none, 0, bands},
                        {"a cancel after the second band", cancelAfterTwo, -128, 2},
                        {"a stop during the third band's read", stopInTheThirdBand, -128, 2}};
  const Image expected = Expected(12, 8);
  for (const Walk walk : {Walk::bands, Walk::bandPieces})
    for (const Case& c : cases) {
      SCOPED_TRACE(NameOf(walk));
      const Outcome outcome = RunPass(walk, 12, 8, {256, 256, 4}, c.faults);
      EXPECT_EQ(outcome.result, c.result) << c.what;
      std::vector<std::pair<int32_t, int32_t>> progress;
      for (int32_t i = 1; i <= c.bandsWritten; ++i) progress.emplace_back(i, bands);
      EXPECT_EQ(outcome.progress, progress) << c.what;
      const int32_t lastRow = kFilter.top + c.bandsWritten * FullWidthBands::kBandRows;
      for (const VRect& w : outcome.writes) EXPECT_LE(w.bottom, lastRow) << c.what;
      // The bands written hold the result, the rows below them the original.
      for (size_t channel = 0; channel < expected.size(); ++channel)
        for (int32_t y = 0; y < kHeight; ++y) {
          const bool written = y >= kFilter.top && y < std::min(lastRow, kFilter.bottom);
          const size_t row = size_t(y) * kWidth;
          for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t want =
                written ? expected[channel][row + size_t(x)] : uint8_t(Original(8, int(channel), x, y));
            ASSERT_EQ(outcome.image[channel][row + size_t(x)], want)
                << c.what << ": channel " << channel << " at " << x << "," << y;
          }
        }
    }
}

namespace {

// A pass that only reads rows of the filter rectangle through ReadFullWidthRows, into rows with
// spare bytes after each, and keeps its answer.
struct RowRead {
  int32_t top = 0, bottom = 0;
  bool shared = false;
  ptrdiff_t rowBytes = 0;
  std::vector<uint8_t> rows;
  int16_t answer = 1;
};

class RowReader : public MTilesManager {
public:
  RowReader(bool isPreview, RowRead& read) : MTilesManager(isPreview, Workers::perProcessor), read_(read) {}
  int32_t SetupForApply() override { return 0; }
  void DoTransformImage(const Parameters*) override {
    read_.answer = ReadFullWidthRows(read_.top, read_.bottom, read_.rows.data(), read_.rowBytes, read_.shared);
  }

private:
  RowRead& read_;
};

} // namespace

// The shared read of full-width rows (the band walks' first band, the speck clean-up's rows): on
// the parts or on the calling thread alone, every row lands at its place whatever the buffer's
// row length, and a failed read is answered, not lost.
TEST(PaddedPass, FullWidthRowsAreReadWholeOnThePartsOrOnOneAndAFailureIsAnswered) {
  constexpr uint8_t kSpare = 0xa5;
  struct Case {
    const char* what;
    int32_t top, bottom, processors;
    bool shared;
    int readsBeforeStop;
    int16_t answer;
  };
  const int32_t top = kFilter.top, bottom = kFilter.bottom;
  const Case cases[] = {{"every row on four parts", top, bottom, 4, true, -1, 0},
                        {"rows inside on three parts", top + 40, top + 87, 3, true, -1, 0},
                        {"fewer rows than parts", top + 5, top + 7, 5, true, -1, 0},
                        {"every row on one part of four", top, bottom, 4, false, -1, 0},
                        {"the last row alone", bottom - 1, bottom, 2, false, -1, 0},
                        {"no rows", top + 9, top + 9, 4, true, -1, 0},
                        {"a stop in the third part", top, bottom, 4, true, 2 * 4 + 1, -128},
                        {"a stop on one part", top, bottom, 4, false, 3, -128}};
  for (int depth : {8, 16})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + ", " + std::to_string(depth) + "-bit";
      TestHost host(kWidth, kHeight, depth, depth == 8 ? plugInModeRGBColor : plugInModeRGB48, 3, true);
      host.record.filterRect = kFilter;
      host.faults.readsBeforeStop = c.readsBeforeStop;
      host.Generate([depth](int channel, int32_t x, int32_t y) { return Original(depth, channel, x, y); });
      const int32_t planes = 4, bytes = depth / 8, width = kFilter.right - kFilter.left;
      RowRead read;
      read.top = c.top, read.bottom = c.bottom, read.shared = c.shared;
      read.rowBytes = ptrdiff_t(width) * planes * bytes + 7;
      // A row more than asked for, which must stay as it was.
      read.rows.assign(size_t(read.rowBytes) * size_t(c.bottom - c.top + 1), kSpare);
      testplugin::state().buildTileTransformer = [](bool isPreview) { return new ReachTransformer(isPreview, 0, false); };
      testplugin::state().buildTilesManager = [&read](bool isPreview) -> MTilesManager* {
        return new RowReader(isPreview, read);
      };
      MPSetProcessorCount(c.processors);
      host.result = 0;
      DoFilter();
      MPSetProcessorCount(0);
      EXPECT_EQ(host.liveBuffers, 0) << what;
      EXPECT_EQ(read.answer, c.answer) << what;
      if (c.answer != 0) continue;
      for (int32_t y = c.top; y <= c.bottom; ++y) {
        const uint8_t* row = read.rows.data() + ptrdiff_t(y - c.top) * read.rowBytes;
        for (ptrdiff_t i = 0; i < read.rowBytes; ++i) {
          const ptrdiff_t x = i / (planes * bytes), plane = i % (planes * bytes) / bytes;
          uint16_t want = kSpare;
          if (y < c.bottom && x < width) {
            const uint16_t v = Original(depth, int(plane), kFilter.left + int32_t(x), y);
            want = bytes == 1 || i % 2 == 0 ? uint8_t(v) : uint8_t(v >> 8);
          }
          ASSERT_EQ(row[i], want) << what << ": row " << y << ", byte " << i;
        }
      }
    }
}

// The pieces of a band's rows: they cover the rows once, in order; none is shorter than the
// fewest rows but where the rows are fewer, none is longer than LargestPiece says (the buffers
// are sized by it); they shrink towards the end, and there are enough of them for every part.
TEST(PaddedPass, PiecesCoverTheRowsOnceAndShrinkTowardsTheEnd) {
  struct Case {
    int32_t top, bottom, parts, fewest;
  };
  const Case cases[] = {{0, 256, 8, 8},  {0, 256, 1, 8}, {258, 514, 8, 8}, {3, 40, 4, 3}, {0, 5, 8, 8},
                        {0, 0, 8, 8},    {10, 11, 3, 1}, {0, 1000, 16, 2}, {0, 17, 2, 16}, {1, 257, 15, 40},
                        {0, 100, 0, 0}};
  std::vector<MTilesManager::Slice> pieces;
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.top) + ".." + std::to_string(c.bottom) + ", " +
                             std::to_string(c.parts) + " parts, fewest " + std::to_string(c.fewest);
    MTilesManager::CutPieces(c.top, c.bottom, c.parts, c.fewest, pieces);
    const int32_t rows = c.bottom - c.top, fewest = std::max(c.fewest, 1);
    const int32_t largest = MTilesManager::LargestPiece(rows, c.parts, c.fewest);
    int32_t at = c.top;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const int32_t size = pieces[i].last - pieces[i].first;
      EXPECT_EQ(pieces[i].first, at) << what << ", piece " << i;
      EXPECT_GE(size, std::min(fewest, rows)) << what << ", piece " << i;
      EXPECT_LE(size, largest) << what << ", piece " << i;
      if (i > 0 && i + 1 < pieces.size()) {
        EXPECT_LE(size, pieces[i - 1].last - pieces[i - 1].first) << what << ", piece " << i;
      }
      at = pieces[i].last;
    }
    EXPECT_EQ(at, c.bottom) << what;
    if (rows >= 2 * std::max(c.parts, 1) * fewest) {
      EXPECT_GE(pieces.size(), size_t(2 * std::max(c.parts, 1))) << what;
    }
  }
}

namespace {

// Each sample becomes the running sum of its column from the call's first row down to it, plus
// its row's first and last samples in the call: the result tells where each call began and ended
// and whether one call covered the whole padded tile. The calls wait at a latch until `together`
// of them run at once (for at most ten seconds), so a walk that runs the tiles one after another
// shows in `most`.
class RunningTransformer : public MTileTransformer {
public:
  struct Latch {
    std::mutex mutex;
    std::condition_variable changed;
    int32_t together = 1;
    int32_t inside = 0, most = 0;
  };

  RunningTransformer(bool isPreview, Latch& latch) : MTileTransformer(isPreview, 1, 1), latch_(latch) {}

  void TransformTile(int, int, int planes, int left, int right, int top, int bottom, uint8_t* src, uint8_t* dst,
                     int srcRowBytes, int dstRowBytes) override {
    {
      std::unique_lock lock(latch_.mutex);
      latch_.most = std::max(latch_.most, ++latch_.inside);
      latch_.changed.notify_all();
      latch_.changed.wait_for(lock, std::chrono::seconds(10), [&] { return latch_.most >= latch_.together; });
    }
    const int bytes = is8bit ? 1 : 2;
    const int64_t modulus = is8bit ? 256 : 32769;
    auto at = [&](uint8_t* buffer, int rowBytes, int32_t x, int32_t y, int p) {
      return buffer + ptrdiff_t(y - top) * rowBytes + (ptrdiff_t(x - left) * planes + p) * bytes;
    };
    auto read = [&](int32_t x, int32_t y, int p) {
      uint16_t v = 0;
      std::memcpy(&v, at(src, srcRowBytes, x, y, p), size_t(bytes));
      return int64_t(v);
    };
    std::vector<int64_t> running(size_t((right - left) * planes), 0);
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x)
        for (int p = 0; p < planes; ++p) {
          int64_t& sum = running[size_t((x - left) * planes + p)];
          sum += read(x, y, p);
          const uint16_t out = uint16_t((sum + 3 * read(left, y, p) + 5 * read(right - 1, y, p)) % modulus);
          std::memcpy(at(dst, dstRowBytes, x, y, p), &out, size_t(bytes));
        }
    std::lock_guard lock(latch_.mutex);
    --latch_.inside;
  }

private:
  Latch& latch_;
};

// What the running transformer makes of the image when each host tile is one call over its
// padded tile, with the original pixels in the margins.
Image ExpectedRunning(int32_t padding, int depth, const Layout& layout) {
  TestHost host(kWidth, kHeight, depth, depth == 8 ? plugInModeRGBColor : plugInModeRGB48, 3, true);
  const std::vector<TestChannel*> all = host.AllChannels();
  const int64_t modulus = depth == 8 ? 256 : 32769;
  for (int c = 0; c < int(all.size()); ++c) {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) all[size_t(c)]->Set(x, y, Original(depth, c, x, y));
    for (int32_t top = kFilter.top; top < kFilter.bottom; top += layout.tileHeight)
      for (int32_t left = kFilter.left; left < kFilter.right; left += layout.tileWidth) {
        const int32_t bottom = std::min(top + layout.tileHeight, kFilter.bottom);
        const int32_t right = std::min(left + layout.tileWidth, kFilter.right);
        const int32_t first = std::max(top - padding, kFilter.top);
        const int32_t x0 = std::max(left - padding, kFilter.left), x1 = std::min(right + padding, kFilter.right) - 1;
        for (int32_t x = left; x < right; ++x) {
          int64_t sum = 0;
          for (int32_t y = first; y < bottom; ++y) {
            sum += Original(depth, c, x, y);
            if (y < top) continue;
            const int64_t v = sum + 3 * Original(depth, c, x0, y) + 5 * Original(depth, c, x1, y);
            all[size_t(c)]->Set(x, y, uint16_t(v % modulus));
          }
        }
      }
  }
  Image image;
  for (TestChannel* c : all) image.push_back(c->bytes);
  return image;
}

// Which host tile (row-major) a write lies in, -1 when it crosses a tile's edge.
int32_t TileOf(const VRect& w, const Layout& layout) {
  const int32_t across = (kFilter.right - kFilter.left + layout.tileWidth - 1) / layout.tileWidth;
  const int32_t row = (w.top - kFilter.top) / layout.tileHeight, column = (w.left - kFilter.left) / layout.tileWidth;
  const int32_t top = kFilter.top + row * layout.tileHeight, left = kFilter.left + column * layout.tileWidth;
  if (w.bottom > top + layout.tileHeight || w.right > left + layout.tileWidth) return -1;
  return row * across + column;
}

int32_t TileCount(const Layout& layout) {
  return ((kFilter.right - kFilter.left + layout.tileWidth - 1) / layout.tileWidth) *
         ((kFilter.bottom - kFilter.top + layout.tileHeight - 1) / layout.tileHeight);
}

} // namespace

// A transformer whose output depends on where its call begins (the sharpening of a filter that
// restarts at each padded tile's first row): every padded tile is one call, wherever the margin
// reaches and however short the tiles, and the calls run at once on the processors whatever the
// tile's height, with the one-thread result.
TEST(PaddedPass, TilesSideBySideAreOneCallEachAndRunAtOnceWhateverTheirHeight) {
  for (int depth : {8, 16})
    for (const Layout layout : {Layout{1000, 1000, 1}, Layout{1000, 17, 8}, Layout{1000, 17, 16}, Layout{64, 37, 3},
                                Layout{100, 37, 5}, Layout{37, 100, 2}, Layout{13, 7, 16}, Layout{211, 1, 4}})
      for (int32_t padding : {0, 3, 40}) {
        RunningTransformer::Latch latch;
        latch.together = std::min(layout.processors, 4);
        int32_t built = 0; // the apply pass's transformers, one per worker
        const Outcome outcome = RunPass(Walk::sideBySide, padding, depth, layout, {}, [&](bool isPreview) {
          built += isPreview ? 0 : 1;
          return new RunningTransformer(isPreview, latch);
        });
        const std::string what = std::to_string(depth) + "-bit, margin " + std::to_string(padding) + ", tiles " +
                                 std::to_string(layout.tileWidth) + "x" + std::to_string(layout.tileHeight) + ", " +
                                 std::to_string(layout.processors) + " processors";
        EXPECT_EQ(outcome.result, 0) << what;
        EXPECT_EQ(outcome.image, ExpectedRunning(padding, depth, layout)) << what;
        EXPECT_EQ(built, layout.processors) << what << ": fewer workers than processors";
        EXPECT_GE(latch.most, latch.together) << what << ": the tiles ran one after another";
        const int32_t tiles = TileCount(layout);
        ASSERT_EQ(outcome.progress.size(), size_t(tiles)) << what;
        for (int32_t t = 0; t < tiles; ++t) EXPECT_EQ(outcome.progress[size_t(t)], std::make_pair(t + 1, tiles)) << what;
      }
}

// Tiles written one by one in the host's order, progress after each: a cancel leaves exactly the
// tiles before it written, each whole, even within a band, and a failed read the bands before it.
TEST(PaddedPass, TilesSideBySideAreWrittenInOrderUpToACancelOrAFailedRead) {
  const Layout layout{64, 37, 4}; // 4 x 5 tiles, two tile rows a band on four transformers
  const int32_t tiles = TileCount(layout);
  struct Case {
    const char* what;
    HostFaults faults;
    int16_t result;
    int32_t tilesWritten;
  };
  HostFaults cancelAfterOne, cancelWithinABand, stopInTheSecondBand, none;
  cancelAfterOne.tilesBeforeAbort = 1;
  cancelWithinABand.tilesBeforeAbort = 6;
  // Each band's rows are read in one part per transformer, four channels a part.
  stopInTheSecondBand.readsBeforeStop = 4 * 4 + 5;
  const Case cases[] = {{"no fault", none, 0, tiles},
                        {"a cancel after the first tile", cancelAfterOne, -128, 1},
                        {"a cancel after the sixth tile", cancelWithinABand, -128, 6},
                        {"a stop during the second band's read", stopInTheSecondBand, -128, 8}};
  const Image expected = Expected(12, 8);
  for (const Case& c : cases) {
    const Outcome outcome = RunPass(Walk::sideBySide, 12, 8, layout, c.faults);
    EXPECT_EQ(outcome.result, c.result) << c.what;
    std::vector<std::pair<int32_t, int32_t>> progress;
    for (int32_t i = 1; i <= c.tilesWritten; ++i) progress.emplace_back(i, tiles);
    EXPECT_EQ(outcome.progress, progress) << c.what;
    int32_t last = 0;
    for (const VRect& w : outcome.writes) {
      const int32_t tile = TileOf(w, layout);
      EXPECT_GE(tile, last) << c.what << ": a write outside one tile, or before the tile written last";
      EXPECT_LT(tile, c.tilesWritten) << c.what;
      last = std::max(last, tile);
    }
    const int32_t across = (kFilter.right - kFilter.left + layout.tileWidth - 1) / layout.tileWidth;
    for (size_t channel = 0; channel < expected.size(); ++channel)
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
          const bool inside = y >= kFilter.top && y < kFilter.bottom && x >= kFilter.left && x < kFilter.right;
          const int32_t tile = ((y - kFilter.top) / layout.tileHeight) * across + (x - kFilter.left) / layout.tileWidth;
          const bool written = inside && tile < c.tilesWritten;
          const size_t at = size_t(y) * kWidth + size_t(x);
          const uint8_t want = written ? expected[channel][at] : uint8_t(Original(8, int(channel), x, y));
          ASSERT_EQ(outcome.image[channel][at], want) << c.what << ": channel " << channel << " at " << x << "," << y;
        }
  }
}

// Padded apply passes on a host that writes every tile back in place: whatever the margin's size
// against the tile, every padded read (tiles, full-width bands, the overlapping slices of a tile)
// sees the image as it was before the pass, so the output is the one-tile run's, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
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

enum class Walk { tiles, slices, bands };

const char* NameOf(Walk walk) {
  switch (walk) {
    case Walk::tiles: return "padded tiles";
    case Walk::slices: return "overlapping slices";
    case Walk::bands: return "full-width bands";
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

// One pass of `walk` with margins of `padding` pixels.
Outcome RunPass(Walk walk, int32_t padding, int depth, const Layout& layout, const HostFaults& faults = {}) {
  TestHost host(kWidth, kHeight, depth, depth == 8 ? plugInModeRGBColor : plugInModeRGB48, 3, true, layout.tileWidth,
                layout.tileHeight);
  host.record.filterRect = kFilter;
  host.faults = faults;
  host.Generate([depth](int c, int32_t x, int32_t y) { return Original(depth, c, x, y); });
  testplugin::state().buildTileTransformer = [padding, walk](bool isPreview) {
    return new ReachTransformer(isPreview, padding, walk == Walk::slices);
  };
  testplugin::state().buildTilesManager = [padding, walk](bool isPreview) -> MTilesManager* {
    switch (walk) {
      case Walk::tiles: return new PaddedTiles(isPreview, padding);
      case Walk::slices: return new OverlappingSlices(isPreview, padding);
      case Walk::bands: return new FullWidthBands(isPreview, padding);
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
  for (Walk walk : {Walk::tiles, Walk::slices, Walk::bands})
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

// The band walk moves each band's rows on the workers: progress still comes once per band, and a
// cancel or a failed read leaves the bands before it written, each whole, and none after.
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
  for (const Case& c : cases) {
    const Outcome outcome = RunPass(Walk::bands, 12, 8, {256, 256, 4}, c.faults);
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
          const uint8_t want = written ? expected[channel][row + size_t(x)] : uint8_t(Original(8, int(channel), x, y));
          ASSERT_EQ(outcome.image[channel][row + size_t(x)], want)
              << c.what << ": channel " << channel << " at " << x << "," << y;
        }
      }
  }
}

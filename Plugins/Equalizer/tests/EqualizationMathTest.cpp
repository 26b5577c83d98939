// The equalisation table from a scanned block, and the luminance swap of one pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Plugins/Equalizer/Source/EqualizationMath.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace {

using equalizer::BuildEqualizationTable;
using equalizer::ScanBlock;

// An interleaved block of width x height pixels of `planes` samples, filled pixel by pixel.
template <typename Sample>
struct Block {
  // The scan record holds a raw pointer into samples, so a block must stay in place: a copy's scan
  // would still point at the first block's samples. Rows are packed without padding, for example
  // 16 pixels x 3 planes x 2 bytes = 96 bytes.
  Block(int32_t w, int32_t h, int32_t planes, int32_t mode) : samples(size_t(w) * h * planes) {
    scan = {w, h, planes, samples.data(), int32_t(w * planes * sizeof(Sample)), mode};
  }
  void Set(int32_t index, std::vector<Sample> px) {
    for (size_t c = 0; c < px.size(); ++c) samples[size_t(index) * scan.planes + c] = px[c];
  }
  std::vector<uint32_t> Table(bool* built = nullptr) const {
    // Prefilled with a value no expected table holds, so an entry the builder leaves unwritten
    // fails the comparison.
    std::vector<uint32_t> table(equalizer::TableEntries(scan.imageMode), 0xdeadbeef);
    const bool ok = BuildEqualizationTable(scan, table.data(), table.size());
    if (built) *built = ok;
    return table;
  }
  std::vector<Sample> samples;
  ScanBlock scan;
};

struct Run {
  size_t from, to;
  uint32_t value;
};

void ExpectRuns(const std::vector<uint32_t>& table, std::initializer_list<Run> runs) {
  for (const Run& run : runs)
    for (size_t i = run.from; i <= run.to; ++i) ASSERT_EQ(table[i], run.value) << "entry " << i;
}

TEST(EqualizationTable, CumulativeCountsScaledToTheTopLevel) {
  // 128 of the 256 pixels are black, so the entries below white's level hold 128 * 255 / 256 =
  // 127.5, cut to 127.
  Block<uint8_t> halves(16, 16, 3, 3);
  for (int32_t i = 0; i < 256; ++i) halves.Set(i, i < 128 ? std::vector<uint8_t>{0, 0, 0} : std::vector<uint8_t>{255, 255, 255});
  // White counts at (76 + 150 + 29) * 255 >> 8 = 254.
  ExpectRuns(halves.Table(), {{0, 253, 127}, {254, 255, 255}});

  Block<uint8_t> grey(16, 16, 1, 1);
  for (int32_t i = 0; i < 256; ++i) grey.Set(i, {100});
  ExpectRuns(grey.Table(), {{0, 99, 0}, {100, 255, 255}});

  // Lab counts its L sample only: a and b would move the level if they were weighed in.
  Block<uint8_t> lab(16, 16, 3, 9);
  // Weighed like RGB, this pixel would count at (76 * 100 + 150 * 0 + 29 * 255) >> 8 = 58, and the
  // jump would come 42 entries early.
  for (int32_t i = 0; i < 256; ++i) lab.Set(i, {100, 0, 255});
  ExpectRuns(lab.Table(), {{0, 99, 0}, {100, 255, 255}});

  Block<uint16_t> deep(16, 16, 3, 11);
  // The L sample climbs from 0 to 255 * 128 = 32640, so the running count may rise or stay level
  // but not fall, and it is complete before the last entry, 32768.
  for (int32_t i = 0; i < 256; ++i) deep.Set(i, {uint16_t(i * 128), 5000, 32768});
  const std::vector<uint32_t> table = deep.Table();
  ASSERT_EQ(table.size(), 32769u);
  EXPECT_EQ(table.back(), 32768u);
  for (size_t i = 1; i < table.size(); ++i) ASSERT_LE(table[i - 1], table[i]) << "entry " << i;
}

TEST(EqualizationTable, StepsByTheDeliveredPlanes) {
  // Multichannel with four planes delivered: a three-sample stride would read the fourth plane
  // (200) as the next pixel's red.
  Block<uint8_t> four(4, 1, 4, 7);
  // With the wrong stride the second pixel would be 200, 10, 10, which counts at (76 * 200 + 150 *
  // 10 + 29 * 10) >> 8 = 66, and entry 9 would stay below 255.
  for (int32_t i = 0; i < 4; ++i) four.Set(i, {10, 10, 10, 200});
  ExpectRuns(four.Table(), {{0, 8, 0}, {9, 255, 255}}); // (76 + 150 + 29) * 10 >> 8 = 9
}

TEST(EqualizationTable, SamplesAboveTheTopLevelCountAtTheTop) {
  Block<uint16_t> grey(2, 1, 1, 10);
  // Both samples lie above 32768, so they share the last bin and the entry before it stays 0.
  grey.Set(0, {65535});
  grey.Set(1, {40000});
  const std::vector<uint32_t> table = grey.Table();
  EXPECT_EQ(table[32767], 0u);
  EXPECT_EQ(table[32768], 32768u);
}

TEST(EqualizationTable, NothingToCountLeavesTheIdentity) {
  struct Case {
    const char* what;
    int32_t width, height, planes, mode;
  } cases[] = {{"empty area", 0, 5, 3, 3}, {"no rows", 5, 0, 1, 1}, {"two-plane multichannel", 4, 4, 2, 7},
               {"unknown mode", 4, 4, 3, 2}};
  for (const Case& c : cases) {
    Block<uint8_t> block(c.width, c.height, c.planes, c.mode);
    bool built = true;
    const std::vector<uint32_t> table = block.Table(&built);
    EXPECT_FALSE(built) << c.what;
    for (size_t i = 0; i < table.size(); ++i) ASSERT_EQ(table[i], i) << c.what;
  }
}

TEST(EqualizationPixel, LuminanceSwapKeepsColourDifferences) {
  struct Case {
    double r, g, b, entry, amount;
    int32_t er, eg, eb;
  } cases[] = {
      {200, 100, 50, 160, 1.0, 236, 136, 86},
      {200, 100, 50, 160, 0.5, 218, 118, 68},
      {90, 90, 90, 40, 1.0, 40, 40, 40}, // neutral stays neutral
      {250, 250, 10, 255, 1.0, 255, 255, 42}, // red and green clamp at the top
  };
  // At full amount the luminance of 200, 100, 50, about 124, is replaced by entry 160, so each
  // channel moves up by about 36; half the amount moves them by 18. In the clamped case the
  // luminance is about 223, so blue rises by 32 to 42 while red and green stop at 255.
  for (const Case& c : cases) {
    const equalizer::LumaChroma p = equalizer::SplitLuminance(c.r, c.g, c.b);
    const equalizer::Rgb out = equalizer::EqualizeColour(p, c.entry, c.amount);
    EXPECT_EQ(tonal::StoreRounded(out.r, 255), c.er) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(tonal::StoreRounded(out.g, 255), c.eg);
    EXPECT_EQ(tonal::StoreRounded(out.b, 255), c.eb);
  }
  EXPECT_EQ(equalizer::TableIndex(equalizer::SplitLuminance(200, 100, 50).y, 256), 124u);

  EXPECT_EQ(tonal::StoreRounded(equalizer::EqualizeSample(100, 0, 150, 1.0), 255), 150);
  EXPECT_EQ(tonal::StoreRounded(equalizer::EqualizeSample(100, 0, 150, 0.5), 255), 125);
  EXPECT_EQ(tonal::StoreRounded(equalizer::EqualizeSample(100, 3, 150, 1.0), 255), 150); // no dither at 100
}

TEST(EqualizationPixel, AmountZeroLeavesEveryPixel) {
  for (int32_t maxLevel : {255, 32768}) {
    // Eighteen levels per channel: 0 to 255 in steps of 15, or 0 to 32759 in steps of 1927.
    const int32_t step = maxLevel / 17;
    for (int32_t r = 0; r <= maxLevel; r += step)
      for (int32_t g = 0; g <= maxLevel; g += step)
        for (int32_t b = 0; b <= maxLevel; b += step) {
          // The entry is 0 on purpose: if any of it leaked in at amount 0, the pixel would come
          // out darker.
          const equalizer::Rgb out = equalizer::EqualizeColour(equalizer::SplitLuminance(r, g, b), 0.0, 0.0);
          ASSERT_EQ(tonal::StoreRounded(out.r, maxLevel), r) << r << "," << g << "," << b;
          ASSERT_EQ(tonal::StoreRounded(out.g, maxLevel), g) << r << "," << g << "," << b;
          ASSERT_EQ(tonal::StoreRounded(out.b, maxLevel), b) << r << "," << g << "," << b;
        }
  }
}

TEST(EqualizationPixel, IndexAndStoreStayInRange) {
  EXPECT_EQ(equalizer::TableIndex(32768.0, 32769), 32768u);
  EXPECT_EQ(equalizer::TableIndex(65535.0, 32769), 32768u);
  EXPECT_EQ(equalizer::TableIndex(-4.0, 256), 0u);
  EXPECT_EQ(tonal::StoreRounded(-0.6, 255), 0);
  // Converting NaN or a value beyond the integer's range is undefined in C++, so both must be
  // settled before the cast.
  EXPECT_EQ(tonal::StoreRounded(std::nan(""), 255), 0);
  EXPECT_EQ(tonal::StoreRounded(1e300, 32768), 32768);
}

} // namespace

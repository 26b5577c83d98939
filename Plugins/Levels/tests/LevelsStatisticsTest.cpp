// The four automatic levels from value counts, and the slider amounts the buttons take from them.
#include <gtest/gtest.h>

#include <vector>

#include "PluginsCommon/Tonal/tests/TileFixture.h"
#include "Plugins/Levels/Source/LevelsStatistics.h"

namespace {

using levels::ChannelHistogram;

// Counts kept in plain storage, filled from (value, channel, pixels) rows.
struct Counts {
  explicit Counts(int32_t maxValue) : storage(ChannelHistogram::CountsFor(maxValue)), histogram(storage.data(), maxValue) {}
  void Put(int32_t value, int32_t channel, uint32_t pixels) { storage[size_t(value) * 3 + size_t(channel)] = pixels; }

  std::vector<uint32_t> storage;
  ChannelHistogram histogram;
};

TEST(LevelsStatistics, EachStrengthIgnoresValuesWithFewPixels) {
  Counts counts(255);
  // Red: 2, 5, 13 and 26 pixels at each end, so each threshold (1, 4, 12, 25) stops at another.
  const int32_t low[] = {5, 20, 40, 60}, high[] = {250, 230, 210, 190};
  const uint32_t pixels[] = {2, 5, 13, 26};
  for (int k = 0; k < 4; ++k) {
    counts.Put(low[k], 0, pixels[k]);
    counts.Put(high[k], 0, pixels[k]);
  }
  const levels::AutoLevelStatistics s = levels::ComputeAutoLevels(counts.histogram);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s.lower[k][0], low[k] - 1) << "strength " << k;  // minR1 ... minRPs
    EXPECT_EQ(s.upper[k][0], high[k] + 1) << "strength " << k; // maxR1 ... maxRPs
    // Green and blue hold nothing: the walks run off the far end.
    EXPECT_EQ(s.lower[k][1], 255);
    EXPECT_EQ(s.upper[k][2], 0);
  }
}

TEST(LevelsStatistics, EndsAtTheRangeLimits) {
  Counts counts(255);
  for (int32_t v = 0; v <= 255; ++v) counts.Put(v, 0, 2);
  counts.Put(10, 1, 2);
  const levels::AutoLevelStatistics s = levels::ComputeAutoLevels(counts.histogram);
  EXPECT_EQ(s.lower[0][0], 0);   // minR1
  EXPECT_EQ(s.upper[0][0], 255); // maxR1
  EXPECT_EQ(s.lower[0][1], 9);   // values start at 10 with more than one pixel
  EXPECT_EQ(s.upper[0][1], 11);
}

TEST(LevelsStatistics, CountsTheFirstThreeSamplesOfEveryPixelAtSixteenBits) {
  testkit::Tile tile(4, 3, 4, false);
  tile.Fill({2570, 32768, 0, 999});
  Counts counts(32768);
  counts.histogram.Add(tile.View(), 0, 4, 0, 3);
  EXPECT_EQ(counts.histogram.Count(2570, 0), 12u);
  EXPECT_EQ(counts.histogram.Count(32768, 1), 12u);
  EXPECT_EQ(counts.histogram.Count(0, 2), 12u);
  EXPECT_EQ(counts.histogram.Count(999, 0) + counts.histogram.Count(999, 1) + counts.histogram.Count(999, 2), 0u);
  const levels::AutoLevelStatistics s = levels::ComputeAutoLevels(counts.histogram);
  EXPECT_EQ(s.lower[0][0], 2569);
  EXPECT_EQ(s.upper[0][1], 32768);
  EXPECT_EQ(s.lower[3][0], 32768); // 12 pixels are too few for strength Ps
}

TEST(LevelsAutoButtons, SetDarkAndLightFromTheStatistics) {
  levels::AutoLevelStatistics s;
  s.lower[0] = {19, 0, 5};
  s.upper[0] = {231, 255, 250};
  const levels::AutoLevelAmounts a = levels::AutoLevelSliders(s, 0, 255, 1.0);
  EXPECT_EQ(a.dark[0], 19);
  EXPECT_EQ(a.light[0], 24);
  EXPECT_EQ(a.dark[2], 5);
  EXPECT_EQ(a.light[2], 5);

  s.lower[2] = {2570, 0, 0};
  s.upper[2] = {32768, 32768, 32768};
  EXPECT_EQ(levels::AutoLevelSliders(s, 2, 32768, 32768.0 / 255.0).dark[0], 19); // 19.99
}

TEST(LevelsAutoButtons, ADepthScaleOfZeroCountsAsOne) {
  levels::AutoLevelStatistics s;
  s.lower[1] = {40, 40, 40};
  s.upper[1] = {200, 200, 200};
  for (double bad : {0.0, -3.0}) {
    const levels::AutoLevelAmounts a = levels::AutoLevelSliders(s, 1, 255, bad);
    EXPECT_EQ(a.dark[1], 40);
    EXPECT_EQ(a.light[1], 55);
  }
}

} // namespace

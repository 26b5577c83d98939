// The four automatic levels: per colour channel, the value range that holds more than a few
// pixels, from a histogram of the image; and the dark and light amounts the dialog's automatic
// buttons set from them.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>

#include "PluginsCommon/Tonal/TonalTypes.h"

namespace levels {

// Strengths 1, 2, 3 and Ps ignore values held by at most 1, 4, 12 and 25 pixels.
inline constexpr std::array<int32_t, 4> kAutoThresholds{1, 4, 12, 25}; // auto1, auto2, auto3, autoPs

// Counts of values 0..maxValue for three channels, in storage of (maxValue + 1) x 3 counts that
// the caller owns (a work array): count(v, c) at v * 3 + c.
class ChannelHistogram {
 public:
  ChannelHistogram(uint32_t* counts, int32_t maxValue) : counts_(counts), maxValue_(maxValue) {}

  static size_t CountsFor(int32_t maxValue) { return size_t(maxValue + 1) * 3; }
  int32_t MaxValue() const { return maxValue_; }
  uint32_t Count(int32_t value, int32_t channel) const { return counts_[size_t(value) * 3 + size_t(channel)]; }
  void Clear();
  // Adds the first three samples of every `step`-th pixel of columns [left, right) by rows
  // [top, bottom), each clamped into 0..maxValue.
  void Add(const tonal::TileView& view, int32_t left, int32_t right, int32_t top, int32_t bottom,
           int32_t step = 1);

 private:
  uint32_t* counts_;
  int32_t maxValue_;
};

// The lower and upper end per strength (1, 2, 3, Ps) and channel (R, G, B). The lower end is the
// value just below the first value held by more pixels than the threshold (0 when value 0 already
// is; maxValue when none is); the upper end the value just above the last such value (maxValue
// when maxValue itself is; 0 when none is).
struct AutoLevelStatistics {
  std::array<std::array<int32_t, 3>, 4> lower{};
  std::array<std::array<int32_t, 3>, 4> upper{};
};

AutoLevelStatistics ComputeAutoLevels(const ChannelHistogram& histogram);

// The statistics cover the whole image, sampled on a grid of this step (rows and columns) so that
// about as many pixels are counted as the preview shows: the thresholds are pixel counts, and
// they keep the weight they have for a preview of the whole image. 1 when the image is no larger.
int32_t WholeImageSampleStep(int64_t imagePixels, int64_t visiblePixels);

// What an automatic button sets: the dark and light slider of channels 1, 2 and 3, in 8-bit steps.
struct AutoLevelAmounts {
  std::array<int32_t, 3> dark{};
  std::array<int32_t, 3> light{};
};

// strength 0..3 (buttons 4001..4004); depthScale is the record's (host values per 8-bit step).
// A depth scale that is not positive counts as 1, so a record from an unknown mode cannot divide
// by zero.
AutoLevelAmounts AutoLevelSliders(const AutoLevelStatistics& statistics, int32_t strength, int32_t maxValInt,
                                  double depthScale);

} // namespace levels

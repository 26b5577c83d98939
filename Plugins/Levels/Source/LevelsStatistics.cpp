/*
 * Counts channel values and turns the counts into slider amounts for the automatic levels. Pixels
 * go into a table that the caller owns and clears first; the table is then walked from both ends
 * for each threshold, and the ends found are scaled down to 8-bit steps. A separate helper picks
 * the sampling grid that keeps the count near the preview's.
 */
#include "Plugins/Levels/Source/LevelsStatistics.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace levels {

void ChannelHistogram::Add(const tonal::TileView& view, int32_t left, int32_t right, int32_t top, int32_t bottom,
                           int32_t step) {
  step = std::max(step, 1);
  const ptrdiff_t advance = ptrdiff_t(step) * view.bytesPerPixel;
  for (int32_t y = top; y < bottom; ++y) {
    const uint8_t* pixel = view.Pixel(left, y);
    for (int32_t x = left; x < right; x += step, pixel += advance)
      for (int32_t c = 0; c < 3; ++c) {
        // Sixteen-bit storage can hold values above maxValue, which would index past the table
        // without the clamp.
        const int32_t v = std::clamp(tonal::TileView::ReadSample(pixel, c, view.is8Bit), 0, maxValue_);
        ++counts_[size_t(v) * 3 + size_t(c)];
      }
  }
}

void ChannelHistogram::Clear() { std::fill_n(counts_, CountsFor(maxValue_), 0u); }

AutoLevelStatistics ComputeAutoLevels(const ChannelHistogram& histogram) {
  AutoLevelStatistics result;
  const int32_t M = histogram.MaxValue();
  for (size_t k = 0; k < kAutoThresholds.size(); ++k) {
    const uint32_t t = uint32_t(kAutoThresholds[k]);
    for (int32_t c = 0; c < 3; ++c) {
      int32_t lower = 0;
      // With values 0 to 19 empty and 20 held by 15000 pixels, the loop stops at 20 and leaves
      // lower at 19.
      for (int32_t m = 0; m <= M && histogram.Count(m, c) <= t; ++m) lower = m;
      int32_t upper = M;
      for (int32_t m = M; m >= 0 && histogram.Count(m, c) <= t; --m) upper = m;
      result.lower[k][size_t(c)] = lower;
      result.upper[k][size_t(c)] = upper;
    }
  }
  return result;
}

int32_t WholeImageSampleStep(int64_t imagePixels, int64_t visiblePixels) {
  if (visiblePixels <= 0 || imagePixels <= visiblePixels) return 1;
  // Rounding up errs towards fewer samples: 1,000,000 pixels against 30,000 give 5.77, so step 6
  // and about 27,800 samples.
  const double step = std::ceil(std::sqrt(double(imagePixels) / double(visiblePixels)));
  return int32_t(std::min(step, double(INT32_MAX)));
}

AutoLevelAmounts AutoLevelSliders(const AutoLevelStatistics& statistics, int32_t strength, int32_t maxValInt,
                                  double depthScale) {
  const size_t k = size_t(std::clamp(strength, 0, 3));
  const double d = depthScale > 0 ? depthScale : 1.0;
  AutoLevelAmounts amounts;
  for (size_t c = 0; c < 3; ++c) {
    amounts.dark[c] = int32_t(statistics.lower[k][c] / d);
    amounts.light[c] = int32_t((maxValInt - statistics.upper[k][c]) / d);
  }
  return amounts;
}

} // namespace levels

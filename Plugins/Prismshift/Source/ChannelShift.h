// The Prismshift filter's per-channel arithmetic: the lateral correction (each channel scaled
// about the picture's centre, a vertical pass into a work array and a horizontal pass back) and
// the five-point sharpening, on one channel of a rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginsCommon/Tonal/TonalTypes.h"

namespace prismshift {

// The rectangle of one call and its picture.
struct Frame {
  int32_t width, height;            // the picture, in the pass's pixels
  int32_t left, right, top, bottom; // the rectangle, right and bottom exclusive
};

// The work array of one rectangle: (w + 8) x (h + 8) elements, pixel (x, y) at
// (x - left + 3, y - top + 3); elements outside read as 0.
class WorkArray {
 public:
  explicit WorkArray(const Frame& f);
  int32_t Get(int64_t column, int64_t row) const;
  void Set(int64_t column, int64_t row, int32_t v);
  int64_t Columns() const { return columns_; }
  int64_t Rows() const { return rows_; }
  // The elements of one row, which must exist.
  int32_t* Row(int64_t row) { return cells_.data() + row * columns_; }

 private:
  int64_t columns_, rows_;
  std::vector<int32_t> cells_;
};

// Scales `channel` of `src` into `dst` by `amount` hundredths of a pixel at the border, at the
// pass's `scale`.
void ShiftChannel(const tonal::TileView& src, const tonal::TileView& dst, WorkArray& work, const Frame& f,
                  int32_t channel, int32_t amount, int32_t scale, int32_t maxValue);

// The kernel's centre weight and divisor for an amount at the pass's scale; the quotient is kept
// within 0..405, where the divisor stays positive.
struct SharpenWeights {
  int32_t w1, w2;
};
SharpenWeights WeightsFor(int32_t amount, int32_t scale);

// One pixel of the kernel: centre C and its neighbours up, down, left and right, the result held
// between 0.8 x the smallest and 1.25 x the largest neighbour and within 0..maxValue.
struct Neighbours {
  int32_t up, down, left, right;
};
int32_t SharpenPixel(int32_t C, Neighbours n, SharpenWeights w, int32_t maxValue);

// Sharpens `channel` of `dst` in place; the row above is taken as already sharpened.
void SharpenChannel(const tonal::TileView& dst, const Frame& f, int32_t channel, SharpenWeights w, int32_t maxValue);

// The margin a tile needs so that its written pixels see real neighbours: the largest shift,
// rounded up, and one more for the kernel when any channel is sharpened.
int64_t ReachOf(int32_t largestAmount, bool sharpening);

} // namespace prismshift

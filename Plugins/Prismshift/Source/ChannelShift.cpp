#include "Plugins/Prismshift/Source/ChannelShift.h"

#include <algorithm>
#include <cmath>

namespace prismshift {

WorkArray::WorkArray(const Frame& f)
    : columns_(int64_t(f.right) - f.left + 8), rows_(int64_t(f.bottom) - f.top + 8),
      // Zeroed: the columns no pass fills read as 0.
      cells_(size_t(columns_ * rows_), 0) {}

int32_t WorkArray::Get(int64_t column, int64_t row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
  return cells_[size_t(row * columns_ + column)];
}

void WorkArray::Set(int64_t column, int64_t row, int32_t v) {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
  cells_[size_t(row * columns_ + column)] = v;
}

namespace {

// A sample of the source, the position clamped into the buffer.
int32_t Clamped(const tonal::TileView& v, int64_t x, int64_t y, int32_t channel) {
  return v.Get(int32_t(std::clamp<int64_t>(x, v.bounds.left, v.bounds.right - 1)),
               int32_t(std::clamp<int64_t>(y, v.bounds.top, v.bounds.bottom - 1)), channel);
}

// (1 - phi) near + phi far, with near k and far k + 1 steps from `at` in `direction`.
template <class Read>
double Sample(Read read, int64_t at, int64_t direction, double d) {
  const double k = std::floor(d), phi = d - k;
  const int64_t near = at + direction * int64_t(k);
  if (phi == 0) return read(near);
  return (1 - phi) * read(near) + phi * read(near + direction);
}

} // namespace

void ShiftChannel(const tonal::TileView& src, const tonal::TileView& dst, WorkArray& work, const Frame& fr,
                  int32_t channel, int32_t amount, int32_t scale, int32_t maxValue) {
  if (amount == 0) return;
  const double f = std::abs(double(amount)) / (std::max(scale, 1) * 100.0);
  const double cx = fr.width / 2.0, cy = fr.height / 2.0;
  const bool enlarge = amount > 0;
  auto dyOf = [&](int64_t y) { return cy > 0 ? f * std::abs(y - cy) / cy : 0; };
  auto dxOf = [&](int64_t x) { return cx > 0 ? f * std::abs(x - cx) / cx : 0; };

  // Vertical pass into the work array; enlarging also fills three columns before and four after.
  const int64_t firstColumn = enlarge ? int64_t(fr.left) - 3 : fr.left;
  const int64_t lastColumn = enlarge ? int64_t(fr.right) + 3 : int64_t(fr.right) - 1;
  for (int64_t y = fr.top; y < fr.bottom; ++y) {
    const bool above = y < cy;
    const double d = dyOf(y);
    for (int64_t x = firstColumn; x <= lastColumn; ++x) {
      auto read = [&](int64_t row) { return double(Clamped(src, x, row, channel)); };
      double v;
      if (enlarge) {
        v = Sample(read, y, above ? 1 : -1, d);
        v = above ? std::floor(v + 0.5) : std::floor(v);
      } else if (above) {
        const double k = std::floor(d), phi = d - k;
        int64_t near = y - int64_t(k), far = near - 1;
        // At the picture's top the pair moves down to rows 1 and 0.
        if (phi != 0 && far < 0) near = 1, far = 0;
        v = std::floor(phi == 0 ? read(near) : (1 - phi) * read(near) + phi * read(far));
      } else {
        v = std::floor(Sample(read, y, 1, d));
      }
      work.Set(x - fr.left + 3, y - fr.top + 3, int32_t(v));
    }
  }

  // Horizontal pass from the work array into the destination.
  const double lastX = double(fr.right) - 1;
  for (int64_t y = fr.top; y < fr.bottom; ++y) {
    const int64_t row = y - fr.top + 3;
    auto read = [&](int64_t column) { return double(work.Get(column, row)); };
    for (int64_t x = fr.left; x < fr.right; ++x) {
      const bool left = x < cx;
      double d = dxOf(x);
      int64_t direction;
      if (enlarge) {
        direction = left ? 1 : -1;
      } else {
        direction = left ? -1 : 1;
        // The shift falls to 0 at the rectangle's ends, so no sample leaves what the vertical pass filled.
        if (left && x <= fr.left + f) d = (cx - x) * (x - fr.left) / cx;
        if (!left && x >= lastX - f) d = (x - cx) * (lastX - x) / cx;
      }
      const double v = std::floor(Sample(read, x - fr.left + 3, direction, std::max(d, 0.0)));
      dst.Set(int32_t(x), int32_t(y), channel, int32_t(std::clamp(v, 0.0, double(maxValue))));
    }
  }
}

SharpenWeights WeightsFor(int32_t amount, int32_t scale) {
  const int32_t q = std::clamp(amount / std::max(scale, 1), 0, 405);
  const double t = q / 4.05;
  return {int32_t(105.0 - t), int32_t(101.0 - t)};
}

int32_t SharpenPixel(int32_t C, Neighbours n, SharpenWeights w, int32_t maxValue) {
  int64_t v = (int64_t(C) * w.w1 - n.up - n.down - n.left - n.right) / w.w2;
  const int64_t lo = int64_t(std::min({n.up, n.down, n.left, n.right})) * 8 / 10;
  const int64_t hi = int64_t(std::max({n.up, n.down, n.left, n.right})) * 10 / 8;
  v = std::min(std::max(v, lo), hi);
  return int32_t(std::clamp<int64_t>(v, 0, maxValue));
}

void SharpenChannel(const tonal::TileView& dst, const Frame& f, int32_t channel, SharpenWeights w, int32_t maxValue) {
  for (int32_t y = f.top; y < f.bottom; ++y) {
    int32_t previous = 0; // the left neighbour as it was before it was sharpened
    for (int32_t x = f.left; x < f.right; ++x) {
      const int32_t C = dst.Get(x, y, channel);
      const int32_t L = x > f.left ? previous : C;
      const int32_t R = x + 1 < f.right ? dst.Get(x + 1, y, channel) : C;
      const int32_t U = y > f.top ? dst.Get(x, y - 1, channel) : C;
      const int32_t D = y + 1 < f.bottom ? dst.Get(x, y + 1, channel) : C;
      dst.Set(x, y, channel, SharpenPixel(C, {U, D, L, R}, w, maxValue));
      previous = C;
    }
  }
}

int64_t ReachOf(int32_t largestAmount, bool sharpening) {
  return int64_t(std::ceil(std::abs(double(largestAmount)) / 100.0)) + (sharpening ? 1 : 0);
}

} // namespace prismshift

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

// Where one output pixel samples along an axis: the near and far positions and the far share.
struct Tap {
  int64_t near, far;
  double phi;
  double Value(double nearValue, double farValue) const {
    return phi == 0 ? nearValue : (1 - phi) * nearValue + phi * farValue;
  }
};

// The pair k and k + 1 steps from `at` in `direction`, d = k + phi.
Tap TapAt(int64_t at, int64_t direction, double d) {
  const double k = std::floor(d);
  const int64_t near = at + direction * int64_t(k);
  return {near, near + direction, d - k};
}

template <class Sample>
void Shift(const tonal::TileView& src, const tonal::TileView& dst, WorkArray& work, const Frame& fr, int32_t channel,
           int32_t amount, int32_t scale, int32_t maxValue) {
  const double f = std::abs(double(amount)) / (std::max(scale, 1) * 100.0);
  const double cx = fr.width / 2.0, cy = fr.height / 2.0;
  const bool enlarge = amount > 0;
  const VRect& b = src.bounds;
  auto row = [&](int64_t y) { return src.Pixel(b.left, int32_t(std::clamp<int64_t>(y, b.top, b.bottom - 1))); };
  auto at = [&](const uint8_t* r, int64_t x) {
    return double(tonal::LoadSample<Sample>(r + (std::clamp<int64_t>(x, b.left, b.right - 1) - b.left) * src.bytesPerPixel,
                                            channel));
  };

  // Vertical pass into the work array; enlarging also fills three columns before and four after.
  // Where a row samples depends on the row alone.
  const int64_t firstColumn = enlarge ? int64_t(fr.left) - 3 : fr.left;
  const int64_t lastColumn = enlarge ? int64_t(fr.right) + 3 : int64_t(fr.right) - 1;
  for (int64_t y = fr.top; y < fr.bottom; ++y) {
    const bool above = y < cy;
    const double d = cy > 0 ? f * std::abs(y - cy) / cy : 0;
    Tap tap = TapAt(y, enlarge == above ? 1 : -1, d);
    // Shrinking at the picture's top: the pair moves down to rows 1 and 0, at a whole-pixel shift
    // too, where the near sample alone counts.
    if (!enlarge && above && tap.far < 0) tap.near = 1, tap.far = 0;
    const bool rounds = enlarge && above;
    const uint8_t *nearRow = row(tap.near), *farRow = row(tap.far);
    for (int64_t x = firstColumn; x <= lastColumn; ++x) {
      const double v = tap.Value(at(nearRow, x), tap.phi == 0 ? 0 : at(farRow, x));
      work.Set(x - fr.left + 3, y - fr.top + 3, int32_t(rounds ? std::floor(v + 0.5) : std::floor(v)));
    }
  }

  // Horizontal pass from the work array into the destination; where a column samples depends on
  // the column alone. Work columns no vertical pass filled read as 0.
  const double lastX = double(fr.right) - 1;
  std::vector<Tap> taps;
  taps.reserve(size_t(int64_t(fr.right) - fr.left));
  for (int64_t x = fr.left; x < fr.right; ++x) {
    const bool left = x < cx;
    double d = cx > 0 ? f * std::abs(x - cx) / cx : 0;
    if (!enlarge) {
      // The shift falls to 0 at the rectangle's ends, so no sample leaves what the vertical pass filled.
      if (left && x <= fr.left + f) d = (cx - x) * (x - fr.left) / cx;
      if (!left && x >= lastX - f) d = (x - cx) * (lastX - x) / cx;
    }
    taps.push_back(TapAt(x - fr.left + 3, enlarge == left ? 1 : -1, std::max(d, 0.0)));
  }
  const int64_t columns = work.Columns();
  for (int64_t y = fr.top; y < fr.bottom; ++y) {
    const int32_t* cells = work.Row(y - fr.top + 3);
    auto cell = [&](int64_t c) { return c >= 0 && c < columns ? double(cells[c]) : 0.0; };
    uint8_t* out = dst.Pixel(fr.left, int32_t(y));
    for (const Tap& tap : taps) {
      const double v = std::floor(tap.Value(cell(tap.near), tap.phi == 0 ? 0 : cell(tap.far)));
      tonal::SaveSample<Sample>(out, channel, int32_t(std::clamp(v, 0.0, double(maxValue))));
      out += dst.bytesPerPixel;
    }
  }
}

} // namespace

void ShiftChannel(const tonal::TileView& src, const tonal::TileView& dst, WorkArray& work, const Frame& fr,
                  int32_t channel, int32_t amount, int32_t scale, int32_t maxValue) {
  if (amount == 0) return;
  if (src.is8Bit)
    Shift<uint8_t>(src, dst, work, fr, channel, amount, scale, maxValue);
  else
    Shift<uint16_t>(src, dst, work, fr, channel, amount, scale, maxValue);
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

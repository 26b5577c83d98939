/*
 * Turns a block of samples into a cumulative table for equalising luminance. The mode and plane
 * count choose how a pixel's level is found, CountBlock fills the bins inside the caller's table,
 * and the same memory is then summed and scaled in place, so no second buffer is needed.
 */
#include "Plugins/Equalizer/Source/EqualizationMath.h"

#include <algorithm>

namespace equalizer {

namespace {

bool Is16BitMode(int32_t mode) { return mode >= 10 && mode <= 15; }

template <typename Sample>
void CountBlock(const ScanBlock& block, ScanKind kind, uint32_t* bins, int32_t maxLevel) {
  const auto* row = static_cast<const uint8_t*>(block.data);
  const size_t stride = size_t(block.planes);
  for (int32_t y = 0; y < block.height; ++y, row += block.rowBytes) {
    const auto* px = reinterpret_cast<const Sample*>(row);
    for (int32_t x = 0; x < block.width; ++x, px += stride) {
      // The weights total 255, so white (255, 255, 255) counts at 65025 >> 8 = 254.
      const uint32_t level = kind == ScanKind::colour ? (76u * px[0] + 150u * px[1] + 29u * px[2]) >> 8 : px[0];
      ++bins[std::min<uint32_t>(level, uint32_t(maxLevel))];
    }
  }
}

} // namespace

int32_t MaxLevel(int32_t imageMode) { return Is16BitMode(imageMode) ? 32768 : 255; }

ScanKind KindOfScan(int32_t imageMode, int32_t planes) {
  switch (imageMode) {
    case 1: case 8: case 9: case 10: case 12: case 15:
      return planes >= 1 ? ScanKind::oneChannel : ScanKind::none;
    case 3: case 4: case 7: case 11: case 13: case 14:
      if (planes == 1) return ScanKind::oneChannel;
      // Two-plane multichannel images have no third sample to weigh.
      return planes >= 3 ? ScanKind::colour : ScanKind::none;
    default:
      return ScanKind::none;
  }
}

bool BuildEqualizationTable(const ScanBlock& block, uint32_t* table, size_t entries) {
  const int32_t maxLevel = MaxLevel(block.imageMode);
  const size_t count = std::min(entries, size_t(maxLevel) + 1);
  // Written before any check, so each early return leaves the identity behind.
  for (size_t i = 0; i < count; ++i) table[i] = uint32_t(i);

  const ScanKind kind = KindOfScan(block.imageMode, block.planes);
  // Negative sizes count as empty, and the 64-bit product keeps a large block from overflowing.
  const int64_t area = int64_t(std::max(block.width, 0)) * std::max(block.height, 0);
  if (kind == ScanKind::none || area == 0 || block.data == nullptr || count != size_t(maxLevel) + 1) return false;

  std::fill(table, table + count, 0u);
  if (maxLevel == 255)
    CountBlock<uint8_t>(block, kind, table, maxLevel);
  else
    CountBlock<uint16_t>(block, kind, table, maxLevel);

  for (size_t i = 1; i < count; ++i) table[i] += table[i - 1];
  const double s = double(maxLevel) / double(area);
  // With four 8-bit pixels s is 63.75, so running counts of 1, 2 and 4 become 63, 127 and 255;
  // fractions are dropped.
  for (size_t i = 0; i < count; ++i) table[i] = uint32_t(double(table[i]) * s);
  return true;
}

} // namespace equalizer

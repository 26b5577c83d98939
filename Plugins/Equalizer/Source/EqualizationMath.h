// The Equalizer's arithmetic: the cumulative luminance table a scan builds, and the per-pixel
// luminance swap that keeps each pixel's colour differences.
#pragma once

#include <cstddef>
#include <cstdint>

namespace equalizer {

// A sampled block of the filter area as the scan receives it. `planes` is the number of planes
// actually delivered per pixel, which sets the stride (in multichannel images it can differ from
// what the mode alone suggests).
struct ScanBlock {
  int32_t width = 0;
  int32_t height = 0;
  int32_t planes = 0;
  const void* data = nullptr;
  int32_t rowBytes = 0;
  int32_t imageMode = 0;
};

// 255 or 32768 for the mode's sample depth; the table holds MaxLevel + 1 entries.
int32_t MaxLevel(int32_t imageMode);
inline size_t TableEntries(int32_t imageMode) { return size_t(MaxLevel(imageMode)) + 1; }

enum class ScanKind { colour, oneChannel, none };
ScanKind KindOfScan(int32_t imageMode, int32_t planes);

// Fills table[0 .. TableEntries(mode) - 1] with the cumulative luminance counts scaled so that the
// last entry is the largest sample value. Samples above the top level count at the top level.
// Answers false, leaving the identity table, when there is nothing to count (an empty block, a
// colour kind with fewer than three planes, an unknown mode): a scale of max / 0 must never reach
// the table, and an identity table leaves the image as it was.
bool BuildEqualizationTable(const ScanBlock& block, uint32_t* table, size_t entries);

// The rounded luminance by which the pipeline looks up the table, kept inside it.
inline size_t TableIndex(double luminance, size_t entries) {
  const double i = luminance + 0.5;
  if (!(i >= 1.0)) return 0;
  const size_t index = size_t(i);
  return index < entries ? index : entries - 1;
}

// A colour pixel split into luminance and the two colour differences the correction keeps.
struct LumaChroma {
  double y = 0; // 0.299 R + 0.587 G + 0.114 B, not rounded
  double u = 0; // blue difference
  double v = 0; // red difference
};

inline LumaChroma SplitLuminance(double r, double g, double b) {
  LumaChroma p;
  p.y = 0.299 * r + 0.587 * g + 0.114 * b;
  p.u = (b - p.y) * 0.4426149692;
  p.v = (r - p.y) * 0.5594249112;
  return p;
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// The inverse of SplitLuminance with the luminance replaced.
inline Rgb RebuildColour(double luminance, double u, double v) {
  return {luminance + 1.7875365771 * v, luminance - 0.4387737649 * u - 0.9105237649 * v, luminance + 2.2593 * u};
}

// The luminance mixed towards its table entry by the amount (0..1); hue and chroma stay.
inline Rgb EqualizeColour(const LumaChroma& p, double entry, double amount) {
  return RebuildColour(entry * amount + p.y * (1.0 - amount), p.u, p.v);
}

// One-channel images: the noise reaches only the source's share of the mix.
inline double EqualizeSample(double sample, double noise, double entry, double amount) {
  return (sample + noise) * (1.0 - amount) + entry * amount;
}

} // namespace equalizer

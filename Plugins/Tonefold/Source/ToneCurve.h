// The Tonefold filter's arithmetic: the tone-compression table of luminance and the per-pixel
// rebuild of colour from the new luminance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonefold {

// The settings the table is made from, as the sliders give them.
struct ToneSettings {
  int32_t shadowExposure = 50;    // ShEx
  int32_t underexposure = 85;     // ShFc
  int32_t highlightExposure = 0;  // HiEx
  int32_t overexposure = 85;      // HiFc
  int32_t offset = 0;             // Offs
  int32_t blackpoint = 0;         // BlPt
  int32_t shadowDepth = 0;        // ShDP
  int32_t shadowThreshold = 92;   // ShTh

  bool operator==(const ToneSettings&) const = default;
};

// Entry i is the new luminance of input luminance i: 256 entries up to 255 in 8-bit images,
// 32769 up to 32768 otherwise. Rebuilt only when the settings or the depth change, since the
// preview's pointer read-out sets the pass up again on every move.
class ToneTable {
 public:
  // Answers whether the entries were computed anew.
  bool Update(const ToneSettings& settings, bool is8bit);

  size_t Size() const { return entries_.size(); }
  // Inputs above the top level (16-bit samples past 32768) read the top entry.
  int32_t Lookup(int32_t level) const {
    if (level <= 0) return entries_.empty() ? 0 : entries_[0];
    const size_t i = size_t(level) < entries_.size() ? size_t(level) : entries_.size() - 1;
    return entries_[i];
  }
  const std::vector<uint16_t>& Entries() const { return entries_; }

 private:
  std::vector<uint16_t> entries_;
  ToneSettings settings_;
  bool is8bit_ = true;
};

// One entry, computed: luminance `level` of an image of the given depth.
int32_t ToneEntry(const ToneSettings& settings, bool is8bit, int32_t level);

// The saturation terms of one call, from the saturation setting in percent.
struct SaturationMix {
  explicit SaturationMix(int32_t saturation)
      : ratioShare(saturation / 200.0), differenceShare(0.5 * (2.0 - saturation / 100.0)),
        labAmount(saturation / 100.0) {}
  double ratioShare;      // S: keeps each channel's ratio to the luminance
  double differenceShare; // k: keeps the colour differences
  double labAmount;       // s2: above 1 pushes a and b outwards, below 1 pulls them in
};

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// The luminance the table is indexed by: (76 R + 150 G + 29 B) / 256.
inline double ToneLuminance(double r, double g, double b) { return 0.296875 * r + 0.5859375 * g + 0.11328125 * b; }

// The pixel rebuilt around the new luminance `newLuminance`.
Rgb RebuildColour(double r, double g, double b, double newLuminance, const SaturationMix& mix);

// The Lab a or b sample moved by the saturation, kept in 0..maxLevel.
double LabSaturation(double value, const SaturationMix& mix, double maxLevel);

} // namespace tonefold

// The colour balance of an image as the statistics scan measures it: the average colour difference
// of all samples, of the brightest and of a narrow midtone band, and the brightest luminance.
#pragma once

#include <cstdint>

struct ImageStatistics {
  int32_t k3 = 0; // centre of the midtone band
  int32_t k4 = 0; // Cb, Cr of the midtone band
  int32_t k5 = 0;
  int32_t k6 = 0; // Cb, Cr of all samples
  int32_t k7 = 0;
  int32_t k8 = 0; // Cb, Cr of the bright samples
  int32_t k9 = 0;
  int32_t x8 = 0; // largest luminance, truncated
  bool scandone = false;
};

// The record the tiles manager scans into and the transformers read.
extern ImageStatistics gStats;

namespace greycast {

// The eight figures of a sampled block, rows `rowBytes` apart; the step between samples follows
// from the image mode. Modes without three colour samples a pixel count as grey (no cast);
// modes without a known step give zeros. `scandone` is left as it was.
void ScanColourBalance(int32_t width, int32_t height, const void* data, int32_t rowBytes, int32_t imageMode,
                       ImageStatistics& stats);

// The colour difference of an average colour, as the scan and the corrections take it.
inline double CbOf(double r, double g, double b) { return (-95 * r - 185 * g + 280 * b) / 714; }
inline double CrOf(double r, double g, double b) { return (60 * r - 50 * g - 10 * b) / 153; }

} // namespace greycast

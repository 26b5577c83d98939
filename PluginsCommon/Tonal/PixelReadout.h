// The info pane's read-out of one pixel: its processed values, ink percentages and luminance, and
// how far the filter moved them, as the texts of the pane's ids 200 to 213. The tonal filters
// call it from their OnCtl (pointer over the preview) and from their dropper step (picked point).
#pragma once

#include <array>
#include <cstdint>

#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace tonal {

// Twelve values in pane order. RGB and CMYK: R, G, B, L%, C%, M%, Y%, K%, then the four changes;
// Lab: L% first and dL% ninth; grey: the value first and its change ninth. Zero before any pick.
using ReadoutValues = std::array<double, 12>;

// The pointer read-out truncates the unprocessed luminance before the change is formed; the
// dropper's does not.
enum class LuminanceChange { FromTruncated, FromExact };

// What ids 207 and 213 show of a colour pixel: its luminance percent and change ("L:", "dL:"), or
// the saturation measure, the larger colour difference in 8-bit steps ("S:", "dS:"), whose change
// the pointer read-out forms from the unprocessed luma truncated.
enum class ReadoutMeasure { Luminance, Saturation };

struct PixelSamples {
  std::array<int32_t, 4> processed{};
  std::array<int32_t, 4> unprocessed{};
};

ReadoutValues ComputeReadout(ImageKind kind, const PixelSamples& pixel, double M, LuminanceChange change,
                             ReadoutMeasure measure = ReadoutMeasure::Luminance);

// Writes the texts of `kind` from `values`; other kinds write nothing.
void WriteReadout(ImageKind kind, const ReadoutValues& values, PreviewPane& pane,
                  ReadoutMeasure measure = ReadoutMeasure::Luminance);

// The samples of (x, y), clamped into the destination's buffer, from both buffers.
PixelSamples ReadPixel(const TileView& src, const TileView& dst, int32_t x, int32_t y, int32_t channels);

// OnCtl's read-out: the pixel under the pointer when it lies in the area, else `stored` (the
// last picked point); the pointer leaving the preview passes -1 for the whole area.
void ShowPointerReadout(ImageKind kind, double M, const TileView& src, const TileView& dst, int32_t channels,
                        int32_t left, int32_t right, int32_t top, int32_t bottom, const ReadoutValues& stored,
                        PreviewPane& pane, ReadoutMeasure measure = ReadoutMeasure::Luminance);

// The dropper step's read-out of the picked point; the answer is what the transformer stores.
ReadoutValues ShowPickedReadout(ImageKind kind, double M, const TileView& src, const TileView& dst, int32_t channels,
                                PickedPoint point, PreviewPane& pane,
                                ReadoutMeasure measure = ReadoutMeasure::Luminance,
                                LuminanceChange change = LuminanceChange::FromExact);

} // namespace tonal

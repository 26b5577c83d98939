/*
 * Runs the tile pass and, in the preview, measures the image for the automatic levels. The start
 * call sets the class-wide range from the image depth, then arms the scan with a cleared table;
 * the next preview tile counts the image, stores the ends in `statistics` and disarms the scan
 * before the normal tile work. The start must come before the tiles, as the table's size and the
 * clamping of samples depend on the range set there.
 */
#include "Plugins/Levels/Source/PLevels.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/ErrorOk.h"

double PLevels::maxVal = 255.0;
int32_t PLevels::maxValInt = 255;
double PLevels::midVal = 128.0;
bool PLevels::scanImage = true;
// Until a scan has run the ends are 0 and 255, so on an 8-bit image the automatic buttons give
// dark 0 and light 0.
levels::AutoLevelStatistics PLevels::statistics = [] {
  levels::AutoLevelStatistics s;
  for (auto& strength : s.upper) strength.fill(255);
  return s;
}();

PLevels::PLevels(bool isPreview) : TonalTransformer(isPreview), MArraySupport(true, 1) {}

void PLevels::OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight, int planes2,
                            bool previewPass) {
  TonalTransformer::OnFilterStart(planes, imageMode, filterWidth, filterHeight, planes2, previewPass);
  bool eightBit = true;
  int bytesPerPixel = 1;
  GetImageStuff(gFilterRecord->imageMode, eightBit, bytesPerPixel);
  const levels::Range range = levels::RangeFor(eightBit);
  maxVal = range.top;
  maxValInt = range.maxValInt;
  midVal = range.branchPoint;
  // Only the dialog reads the statistics, so only the preview gathers them: the apply pass's bands
  // would otherwise all count into the one shared table at once.
  if (!isPreview) return;
  scanImage = true;
  // The size follows maxValInt, so the range must be set first: 256 x 3 counts of four bytes at 8
  // bits, 32769 x 3 at 16.
  if (!allocArray(kHistogramArray, maxValInt + 1, 0, 3, 4)) {
    ErrorOk("Couldn't create lookup table. Try relaunching Photoshop.");
    return;
  }
  fillArray(kHistogramArray, 0);
}

void PLevels::OnFilterEnd() { freeArray(kHistogramArray); }

// Every step-th row of the filter rectangle, read from the host one row at a time; false when the
// host cannot give them (the caller then counts what the preview holds).
bool PLevels::CountWholeImage(levels::ChannelHistogram& histogram, int64_t visiblePixels) const {
  if (!channelPortsProcs || !MTilesManager::sInstance) return false;
  const Rect filter = gFilterRecord->filterRect;
  const int64_t width = int64_t(filter.right) - filter.left, height = int64_t(filter.bottom) - filter.top;
  const int32_t depth = gFilterRecord->depth;
  const int32_t planes = MTilesManager::sInstance->Planes();
  const int64_t rowBytes = width * planes * (depth / 8);
  // The histogram reads three samples a pixel, hence at least three planes; the row size in bits
  // is passed on as a 32-bit number, hence the last test.
  if (width <= 0 || height <= 0 || planes < 3 || (depth != 8 && depth != 16) || rowBytes * 8 > INT32_MAX) return false;
  const int32_t step = levels::WholeImageSampleStep(width * height, visiblePixels);
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  // The 64-bit counter cannot overflow when a large step is added near the bottom edge.
  for (int64_t row64 = filter.top; row64 < filter.bottom; row64 += step) {
    const int32_t y = int32_t(row64);
    const Rect rect{y, filter.left, y + 1, filter.right};
    if (FillTileBuffer(rect, row.data(), int32_t(rowBytes * 8), planes * depth, depth / 8) != noErr) return false;
    const tonal::TileView view{row.data(), filter.left, y, ptrdiff_t(rowBytes), planes * (depth / 8), depth == 8,
                               VRect{y, filter.left, y + 1, filter.right}};
    // The loop has already thinned the rows, so the step acts only on the columns here.
    histogram.Add(view, filter.left, filter.right, y, y + 1, step);
  }
  return true;
}

void PLevels::ScanStatistics(const tonal::TileCall& call) {
  const arrayInfoT& table = arrays[kHistogramArray];
  // In a table made for another range the counts would land in the wrong place or outside it.
  // scanImage stays set, so the next preview call tries again.
  if (!table.data || table.width != maxValInt + 1) return;
  levels::ChannelHistogram histogram(static_cast<uint32_t*>(table.data), maxValInt);
  const tonal::TileView& src = call.src;
  const int32_t left = std::max(call.left, src.bounds.left), right = std::min(call.right, src.bounds.right);
  const int32_t top = std::max(call.top, src.bounds.top), bottom = std::min(call.bottom, src.bounds.bottom);
  histogram.Clear();
  if (!CountWholeImage(histogram, int64_t(std::max(0, right - left)) * std::max(0, bottom - top))) {
    // A host failure partway leaves some rows counted; they must go before the preview's own
    // pixels are counted instead.
    histogram.Clear();
    histogram.Add(src, left, right, top, bottom);
  }
  statistics = levels::ComputeAutoLevels(histogram);
  scanImage = false;
}

void PLevels::TransformTile(int width, int height, int planes, int left, int right, int top, int bottom,
                            uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  if (isPreview && scanImage)
    ScanStatistics(Call(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes));
  TonalTransformer::TransformTile(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes,
                                  dstRowBytes);
}

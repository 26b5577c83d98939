/*
 * Runs the apply pass strip by strip: buffers are first sized for one strip of the filter width,
 * then the image facts and globals are set before the walk transforms its first strip.
 */
#include "Plugins/Silvermote/Source/MSilvermoteManager.h"

#include <algorithm>

#include "PluginsCommon/PluginGlobals.h"

// With rows 10 to 260, k = 2 gives rows 210 to 260, a short last strip of 50.
Rect MSilvermoteManager::StripOf(int32_t k, const Rect& filter) {
  const FullWidthBand strip = FullWidthBandOf(k, filter.top, filter.bottom, kStripRows, 0);
  return Rect{strip.top, filter.left, strip.bottom, filter.right};
}

int32_t MSilvermoteManager::SetupForApply() {
  const Rect& filter = gFilterRecord->filterRect;
  const int32_t width = std::max(filter.right - filter.left, 1);
  // The first nonzero result ends the setup and is returned, leaving later transformers without
  // buffers.
  for (auto& transformer : transformers)
    if (const int32_t result = transformer->InitBuffersForApply(kStripRows, width, Planes(), gFilterRecord->depth, false))
      return result;
  return 0;
}

void MSilvermoteManager::DoTransformImage(const Parameters* p) {
  const Rect filter = gFilterRecord->filterRect;
  const int32_t planes = Planes();
  SetupTileData(gFilterRecord->imageMode, p, planes);
  SetGlobals(1, FilterCase(), planes);
  WalkFullWidthBands(kStripRows, 0, [&](const FullWidthBand& strip, uint8_t* src, uint8_t* dst, int32_t rowBytes) {
    TransformTileForApply(filter.right - filter.left, filter.bottom - filter.top, planes, filter.left, filter.right,
                          strip.top, strip.bottom, src, dst, rowBytes, rowBytes);
  });
}

#include "Plugins/Contourink/Source/ContourinkTilesManager.h"

#include <algorithm>

#include "Plugins/Contourink/Source/ContourinkParameters.h"

int32_t ContourinkPadding(const Parameters& p) {
  const int32_t width = std::clamp(p.Widt, 1, contourink::kMaxWidth);
  const bool cleaning = p.CLnM >= contourink::kCornerRemoval && p.CLnM <= contourink::kNarrowing;
  return width + (cleaning ? contourink::kCleanUpReach : 0);
}

int32_t MContourinkTilesManager::TilePaddingSize(const Parameters* p) { return p ? ContourinkPadding(*p) : 1; }

void MContourinkTilesManager::TransformPaddedTile(int width, int height, int planes, int left, int right, int top,
                                                  int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                                  int dstRowBytes, int margin) {
  TransformOverlappingSlices(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes,
                             margin, true);
}

// Without work buffers the transformer skips the clean-ups; the preview still shows the edges.
void MTBufferTilesManager::TransformProxyBuffer(const Parameters* p) { TransformProxyWithTBuffers(p, 0, false); }

/*
 * Passes padded apply tiles to the overlapping-slice routine and previews to the temporary-buffer
 * one, taking the preview's margin from PreviewEdgePadding so that a plug-in can override it
 * separately from the tile padding.
 */
#include "PluginsCommon/MNoiseTilesManager.h"

void MNoiseTilesManager::TransformPaddedTile(int width, int height, int planes, int left, int right, int top,
                                             int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                             int dstRowBytes, int overlap) {
  TransformOverlappingSlices(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes,
                             overlap, true);
}

void MNoiseTilesManager::TransformProxyBuffer(const Parameters* p, const ImageStatistics*) {
  TransformProxyWithTBuffers(p, PreviewEdgePadding(p), true);
}

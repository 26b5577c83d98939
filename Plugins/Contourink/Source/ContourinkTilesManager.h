// The Contourink tiles managers. MTBufferTilesManager gives its preview transformer the two work
// buffers and runs the work-buffer TransformTile over the visible area. MContourinkTilesManager
// applies on host tiles grown by the reach of the edge test and the clean-ups, spreads each grown
// tile over the transformers in overlapping bands (each band in its own destination and work
// buffers), gathers the bands' own rows into the first destination and writes the tile back
// without its margin.
#pragma once

#include <cstdint>

#include "PluginsCommon/MTilesManager.h"

class MTBufferTilesManager : public MTilesManager {
public:
  explicit MTBufferTilesManager(bool isPreview) : MTilesManager(isPreview) {}
  using MTilesManager::TransformProxyBuffer;
  void TransformProxyBuffer(const Parameters* p) override;
};

class MContourinkTilesManager final : public MTBufferTilesManager {
public:
  explicit MContourinkTilesManager(bool isPreview) : MTBufferTilesManager(isPreview) {}
  int32_t TilePaddingSize(const Parameters* p) override;

protected:
  void TransformPaddedTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                           uint8_t* dst, int srcRowBytes, int dstRowBytes, int margin) override;
};

// The margin a tile needs for the settings: the line width, and the clean-ups' reach when one is
// chosen; at least 1 (the Laplacian's neighbours), whatever the record holds.
int32_t ContourinkPadding(const Parameters& p);

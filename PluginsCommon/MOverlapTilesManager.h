// A padded tiles manager whose bands overlap: every tile is read with TilePaddingSize pixels of
// margin, each band computes its own rows with that many rows of context above and below into its
// transformer's own destination, and only each band's own rows are gathered into the first
// transformer's destination, which the pass writes back. The transformers must be built with
// unshared buffers (one destination each). Tiles are handed over measured from the filter
// rectangle's top-left corner, as the preview sees its area.
#pragma once

#include <cstdint>

#include "PluginsCommon/MTilesManager.h"

class MOverlapTilesManager : public MTilesManager {
public:
  explicit MOverlapTilesManager(bool isPreview) : MTilesManager(isPreview) {}

  void DoTransformImage(const Parameters* p) override { RunApplyPass(p, TileFrame::filterRelative); }

protected:
  void TransformPaddedTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                           uint8_t* dst, int srcRowBytes, int dstRowBytes, int overlap) override;
};

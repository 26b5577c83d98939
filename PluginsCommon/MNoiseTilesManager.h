// A scanning, padded tiles manager for transformers that work with two temporary buffers (the
// 14-argument TransformTile): every tile is read with TilePaddingSize pixels of margin, cut into
// row slices that overlap by that margin, each slice computed into its own transformer's
// destination and temporary buffers, and only each slice's own rows gathered into the first
// transformer's destination. Slices never start before or end after the padded tile. The
// preview first repeats the image's edge pixels outward by PreviewEdgePadding pixels.
//
// A plug-in using it is built with kPluginTraits.workersUseTBuffers and unshared transformer
// buffers, and gives its padding by overriding TilePaddingSize.
#pragma once

#include <cstdint>

#include "PluginsCommon/MScanSupport.h"

class MNoiseTilesManager : public MScanTilesManager {
public:
  MNoiseTilesManager(bool isPreview, ImageStatistics* statistics) : MScanTilesManager(isPreview, statistics) {}

  void DoTransformImage(const Parameters* p) override { RunApplyPass(p, TileFrame::filterRelative); }
  void TransformProxyBuffer(const Parameters* p, const ImageStatistics* statistics) override;
  using MScanTilesManager::TransformProxyBuffer;

  // The preview's edge margin: the tile padding unless a plug-in pads its tiles for more than its
  // windows reach.
  virtual int32_t PreviewEdgePadding(const Parameters* p) { return TilePaddingSize(p); }

protected:
  void TransformPaddedTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                           uint8_t* dst, int srcRowBytes, int dstRowBytes, int overlap) override;
};

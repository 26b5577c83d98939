// The Quietpix passes: tiles and slices padded by what the windows reach, the speck clean-up walked
// once over the whole filter rectangle, the preview's image widened by the estimate window.
#pragma once

#include <algorithm>
#include <memory>

#include "Plugins/Quietpix/Source/NoisePass.h"
#include "Plugins/Quietpix/Source/QuietpixParameters.h"
#include "PluginsCommon/MNoiseTilesManager.h"

// The margin of a tile: the estimate window; with detail preservation also the detail window,
// which clamps rather than reflects at a slice's edge.
inline int32_t QuietpixPadding(const Parameters& p) {
  const int32_t size = std::clamp(p.size, 0, kLargestSize);
  return p.preserve ? std::max(size, std::clamp(p.spread, 0, kLargestSpread)) : size;
}

class MQuietpixTilesManager final : public MNoiseTilesManager {
public:
  explicit MQuietpixTilesManager(bool isPreview) : MNoiseTilesManager(isPreview, &gStats) {}

  void DoTransformImage(const Parameters* p) override;
  int32_t TilePaddingSize(const Parameters* p) override { return QuietpixPadding(*p); }
  int32_t PreviewEdgePadding(const Parameters* p) override { return std::clamp(p->size, 0, kLargestSize); }

protected:
  // Before a tile's slices run, the clean-up walk has reached its last row.
  void TransformPaddedTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                           uint8_t* dst, int srcRowBytes, int dstRowBytes, int overlap) override;

private:
  std::unique_ptr<quietpix::CleanedRows> cleaned_;
};

// The Quietpix passes: tiles and slices padded by what the windows reach, the preview's image
// widened by the estimate window.
#pragma once

#include <algorithm>

#include "Plugins/Quietpix/Source/QuietpixParameters.h"
#include "PluginsCommon/MNoiseTilesManager.h"

// Rows and columns of context for the clean-up: it walks in raster order, each pixel seeing its
// cleaned neighbours above and to the left, and a slice or tile starts that walk afresh at its
// margin. Eight pixels of walk before the first own pixel keep a speck's fate there within two
// levels of a whole-image walk on dense noise.
inline constexpr int32_t kCleanUpContext = 8;

// The margin of a tile: the estimate window; with detail preservation also the detail window,
// which clamps rather than reflects at a slice's edge; and the clean-up's context.
inline int32_t QuietpixPadding(const Parameters& p) {
  const int32_t size = std::clamp(p.size, 0, kLargestSize);
  const int32_t reach = p.preserve ? std::max(size, std::clamp(p.spread, 0, kLargestSpread)) : size;
  return reach + (p.cleanUp ? kCleanUpContext : 0);
}

class MQuietpixTilesManager final : public MNoiseTilesManager {
public:
  explicit MQuietpixTilesManager(bool isPreview) : MNoiseTilesManager(isPreview, &gStats) {}

  int32_t TilePaddingSize(const Parameters* p) override { return QuietpixPadding(*p); }
  int32_t PreviewEdgePadding(const Parameters* p) override { return std::clamp(p->size, 0, kLargestSize); }
};

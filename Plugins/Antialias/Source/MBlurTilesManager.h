// The Antialias passes: the preview is the framework's; the apply pass reads every tile with a margin
// of the longest trail (a band's context with the second pass) and cuts it into overlapping bands,
// each computed into its transformer's own destination with the trail length and a row of context
// above and below (twice that with the second pass), so that neither another band's writes nor a
// band's edge rows reach the rows it keeps.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Plugins/Antialias/Source/AntialiasParameters.h"
#include "PluginsCommon/MOverlapTilesManager.h"

// The trail length held to its rows' range.
inline int32_t TrailLength(int32_t maxTrailOff) { return std::clamp(maxTrailOff, 0, kLongestTrail); }

// Rows of context a band computes beyond its own on each side. The first pass reaches the trail
// length (and the row its tests read) past a band's edge; the second pass reads what the first
// wrote there and carries it as far again.
inline int32_t BandContext(int32_t maxTrailOff, bool doublePass) {
  return (doublePass ? 2 : 1) * (TrailLength(maxTrailOff) + 1);
}

class MBlurTilesManager final : public MOverlapTilesManager {
public:
  explicit MBlurTilesManager(bool isPreview) : MOverlapTilesManager(isPreview) {}

  void DoTransformImage(const Parameters* p) override {
    context = BandContext(p->maxTrailOff, p->doublePass != 0);
    MOverlapTilesManager::DoTransformImage(p);
  }
  // The corner tests read one sample beyond the trails, so even trails of 0 need a margin of one; the
  // second pass reads what the first wrote in the margin: it takes a band's context there.
  int32_t TilePaddingSize(const Parameters* p) override {
    return p->doublePass ? BandContext(p->maxTrailOff, true) : std::max(TrailLength(p->maxTrailOff), 1);
  }
  // The bytes of one padded tile buffer.
  int64_t TileSize(const Parameters* p);

protected:
  void TransformPaddedTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                           uint8_t* dst, int srcRowBytes, int dstRowBytes, int margin) override;

private:
  int32_t context = 2;
};

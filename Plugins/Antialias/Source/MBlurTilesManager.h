// The Antialias passes: the preview is the framework's; the apply pass walks the filter rectangle in
// full-width bands, whatever the host's tile size, each read with a margin of the longest trail (a
// part's context with the second pass) and cut into overlapping parts, each computed into a
// destination of its own with the trail length and a row of context above and below (twice that
// with the second pass), so that neither another part's writes nor a part's edge rows reach the
// rows it keeps; only each part's own rows are gathered into the band that is written back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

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

// A band's own rows: many contexts' worth for every part, so that the rows computed twice stay few.
inline int32_t AntialiasBandRows(int32_t context) { return std::max(1024, 32 * context); }

class MBlurTilesManager final : public MOverlapTilesManager {
public:
  explicit MBlurTilesManager(bool isPreview) : MOverlapTilesManager(isPreview) {}

  int32_t SetupForApply() override;
  void DoTransformImage(const Parameters* p) override;
  // The corner tests read one sample beyond the trails, so even trails of 0 need a margin of one; the
  // second pass reads what the first wrote in the margin: it takes a band's context there.
  int32_t TilePaddingSize(const Parameters* p) override {
    return p->doublePass ? BandContext(p->maxTrailOff, true) : std::max(TrailLength(p->maxTrailOff), 1);
  }
  // The bytes of one padded tile buffer.
  int64_t TileSize(const Parameters* p);

private:
  // The destinations of the parts after the first (which computes into the band's own).
  std::vector<std::unique_ptr<uint8_t[]>> partDestinations;
  int32_t partRowBytes = 0;
};

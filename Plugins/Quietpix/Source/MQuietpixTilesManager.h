// The Quietpix passes: the apply pass walks the filter rectangle in full-width bands padded by what
// the windows reach, whatever the host's tile size, the speck clean-up walked once over the whole
// filter rectangle ahead of them; the workers share each band in pieces of rows, each computing a
// piece with that margin of context in its own temporary buffers and writing only the piece's
// rows, straight back to the host. The preview's image is widened by the estimate window.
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

// A band's own rows: enough for every worker to have a few margins' worth of its own.
inline int32_t QuietpixBandRows(int32_t padding) { return std::max(256, 16 * padding); }
// The fewest rows of a piece a band's own rows are filtered in: two margins' height at least, so
// that a piece computes no more than twice its rows.
inline int32_t QuietpixPieceRows(int32_t padding) { return std::max(3, 2 * padding); }

class MQuietpixTilesManager final : public MNoiseTilesManager {
public:
  explicit MQuietpixTilesManager(bool isPreview) : MNoiseTilesManager(isPreview, &gStats) {}

  int32_t SetupForApply() override;
  void DoTransformImage(const Parameters* p) override;
  int32_t TilePaddingSize(const Parameters* p) override { return QuietpixPadding(*p); }
  int32_t PreviewEdgePadding(const Parameters* p) override { return std::clamp(p->size, 0, kLargestSize); }

private:
  // From this many parts on, one of them walks the clean-up ahead: below, the filter's share is
  // worth more than the walk.
  static constexpr int32_t kPartsToWalkAhead = 4;
  quietpix::CleanedRows::ReadRows cleanedRead, readAlone; // by the parts together, by one part

  std::unique_ptr<quietpix::CleanedRows> cleaned_;
};

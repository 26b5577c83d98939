// The Softness passes: the preview is the framework's. The apply pass walks the filter rectangle
// in full-width bands, each read with a margin of three times the spread (plus one) above and
// below, where the blur has died away; the workers share each band, first by rows (the row runs),
// then by columns (the column runs and the stages after them), so that every row and column is
// blurred whole and the margins alone are blurred twice. The host's tile size plays no part.
#pragma once

#include <algorithm>

#include "Plugins/Softness/Source/SoftnessParameters.h"
#include "PluginsCommon/MOverlapTilesManager.h"

// The margin of a band at a spread, the spread held to its rows' range.
inline int32_t SoftnessPadding(int32_t spread) { return 3 * std::clamp(spread, 0, kLargestSpread) + 1; }

// A band's own rows: eight margins at least, so that the rows blurred twice stay a small part.
inline int32_t SoftnessBandRows(int32_t padding) { return std::max(1024, 8 * padding); }

class MSoftnessTilesManager final : public MOverlapTilesManager {
public:
  explicit MSoftnessTilesManager(bool isPreview) : MOverlapTilesManager(isPreview) {}

  int32_t TilePaddingSize(const Parameters* p) override { return SoftnessPadding(p->spread); }
  int32_t SetupForApply() override;
  void DoTransformImage(const Parameters* p) override;
};

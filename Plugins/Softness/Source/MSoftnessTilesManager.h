// The Softness passes: the preview is the framework's; the apply pass reads every tile with a
// margin three times the spread (plus one), where the blur has died away.
#pragma once

#include <algorithm>

#include "Plugins/Softness/Source/SoftnessParameters.h"
#include "PluginsCommon/MOverlapTilesManager.h"

// The margin of a tile at a spread, the spread held to its rows' range.
inline int32_t SoftnessPadding(int32_t spread) { return 3 * std::clamp(spread, 0, kLargestSpread) + 1; }

class MSoftnessTilesManager final : public MOverlapTilesManager {
public:
  explicit MSoftnessTilesManager(bool isPreview) : MOverlapTilesManager(isPreview) {}

  int32_t TilePaddingSize(const Parameters* p) override { return SoftnessPadding(p->spread); }
};

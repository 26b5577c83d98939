// The Prismshift transformer's work without the framework around it: the control slots it fills,
// the pass's image facts and one TransformTile call (the lateral correction of each channel, then
// its sharpening), and the tiles manager whose tiles carry the margin the settings reach.
#pragma once

#include <cstdint>

#include "Plugins/Prismshift/Source/PrismshiftParameters.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

using PrismshiftTileData = tonal::TileFacts;

void TransformPrismshiftTile(const PrismshiftTileData& data, const int32_t* slots, const tonal::TileCall& call,
                             tonal::TransformerContext& context);

using PrismshiftPassFunctions = tonal::PassFunctions<PrismshiftTileData, tonal::FillSlotsFromRows<kParameterRows>,
                                                     tonal::FactsOnlyTileData<Parameters>, TransformPrismshiftTile>;

using PPrismshift = tonal::TonalTransformer<PrismshiftPassFunctions>;

// The margin of the settings: the largest shift rounded up, one more with sharpening, no wider
// than the filter rectangle.
int32_t PrismshiftPadding(const Parameters& p, int64_t filterWidth, int64_t filterHeight);

// The apply pass runs the host's tiles padded by that margin (its pixels as they were before any
// tile was written back), each transformed whole by one transformer, side by side on the workers:
// the sharpening restarts at each padded tile's first row, so a tile depends on nothing but its
// padded pixels. The tiles are written back in order, with progress and the cancel check after each.
class MPrismshiftTilesManager final : public MTilesManager {
public:
  explicit MPrismshiftTilesManager(bool isPreview) : MTilesManager(isPreview, Workers::perProcessor) {}
  int32_t TilePaddingSize(const Parameters* p) override;
  int32_t SetupForApply() override;
  void DoTransformImage(const Parameters* p) override;
};

// The Haloclear transformer's work without the framework around it: the control slots it fills,
// the pass's image facts and one TransformTile call (the two fringe definitions, the preview's
// divider, then the tone weights).
#pragma once

#include <cstdint>

#include "Plugins/Haloclear/Source/HaloclearParameters.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

using HaloclearTileData = tonal::TileFacts;

void TransformHaloclearTile(const HaloclearTileData& data, const int32_t* slots, const tonal::TileCall& call,
                            tonal::TransformerContext& context);

// The first-channel difference a neighbour must exceed for a pixel to count as detail.
int32_t DetailThreshold(int32_t detail, bool eightBit);

using HaloclearPassFunctions =
    tonal::PassFunctions<HaloclearTileData, tonal::FillSlotsFromRows<kParameterRows>,
                         tonal::FactsOnlyTileData<Parameters>, TransformHaloclearTile>;

using PHaloclear = tonal::TonalTransformer<HaloclearPassFunctions>;

// The apply pass reads every tile with one pixel of the image around it, so that the detail test
// of a tile's first and last rows and columns sees their true neighbours.
class MHaloclearTilesManager final : public MTilesManager {
public:
  explicit MHaloclearTilesManager(bool isPreview) : MTilesManager(isPreview) {}
  int32_t TilePaddingSize(const Parameters*) override { return 1; }
};

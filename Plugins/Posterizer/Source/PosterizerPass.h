// The Posterizer transformer's work without the framework around it: the control slots it fills,
// the pass's image facts and one TransformTile call.
#pragma once

#include <cstdint>

#include "Plugins/Posterizer/Source/PosterizerParameters.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

using PosterizerTileData = tonal::TileFacts;

void TransformPosterizerTile(const PosterizerTileData& data, const int32_t* slots, const tonal::TileCall& call,
                             tonal::TransformerContext& context);

using PosterizerPassFunctions = tonal::PassFunctions<PosterizerTileData, tonal::FillSlotsFromRows<kParameterRows>,
                                                     tonal::FactsOnlyTileData<Parameters>, TransformPosterizerTile>;

using MPosterize = tonal::TonalTransformer<PosterizerPassFunctions>;

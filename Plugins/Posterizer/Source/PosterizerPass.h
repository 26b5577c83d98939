// The Posterizer transformer's work without the framework around it: the control slots it fills,
// the pass's image facts and one TransformTile call.
#pragma once

#include <cstdint>

#include "Plugins/Posterizer/Source/PosterizerParameters.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

void FillPosterizerSlots(const Parameters& params, int32_t* slots);

using PosterizerTileData = tonal::TileFacts;

PosterizerTileData MakePosterizerTileData(int32_t imageMode, const Parameters& params, const int32_t* slots,
                                          bool eightBit, int32_t bytesPerPixel, double depthScale);

void TransformPosterizerTile(const PosterizerTileData& data, const int32_t* slots, const tonal::TileCall& call,
                             tonal::TransformerContext& context);

using PosterizerPassFunctions = tonal::PassFunctions<PosterizerTileData, FillPosterizerSlots, MakePosterizerTileData,
                                                     TransformPosterizerTile>;

using MPosterize = tonal::TonalTransformer<PosterizerPassFunctions>;

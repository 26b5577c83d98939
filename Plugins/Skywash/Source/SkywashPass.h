// The Skywash transformer's work without the framework around it: the control slots it fills, the
// pass's image facts, and one TransformTile call (the tint along the gradient, then the preview's
// overlays). Coordinates are relative to the filter rectangle (the offset tiles manager).
#pragma once

#include <cstdint>

#include "Plugins/Skywash/Source/SkywashParameters.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

inline constexpr int32_t kSkywashHistogramCtl = 76;

void FillSkywashSlots(const Parameters& params, int32_t* slots);

using SkywashTileData = tonal::TileFacts;

SkywashTileData MakeSkywashTileData(int32_t imageMode, const Parameters& params, const int32_t* slots,
                                    bool eightBit, int32_t bytesPerPixel, double depthScale);

void TransformSkywashTile(const SkywashTileData& data, const int32_t* slots, const tonal::TileCall& call,
                          tonal::TransformerContext& context);

using SkywashPassFunctions =
    tonal::PassFunctions<SkywashTileData, FillSkywashSlots, MakeSkywashTileData, TransformSkywashTile>;

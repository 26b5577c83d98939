// The Tonefold transformer's work without the framework around it: the control slots it fills,
// the pass's image facts, and one TransformTile call (tone correction, graduated effect, then the
// preview's alerts and overlays).
#pragma once

#include <cstdint>

#include "Plugins/Tonefold/Source/ToneCurve.h"
#include "Plugins/Tonefold/Source/TonefoldParameters.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

inline constexpr int32_t kTonefoldHistogramCtl = 16;

void FillTonefoldSlots(const Parameters& params, int32_t* slots);

// The table's settings as the slots hold them.
tonefold::ToneSettings ToneSettingsOf(const int32_t* slots);

struct TonefoldTileData : tonal::TileFacts {
  // The tone-compression table of these settings; none when it could not be made, and then the
  // pass corrects nothing.
  const tonefold::ToneTable* table = nullptr;
};

TonefoldTileData MakeTonefoldTileData(int32_t imageMode, const Parameters& params, const int32_t* slots,
                                      bool eightBit, int32_t bytesPerPixel, double depthScale);

void TransformTonefoldTile(const TonefoldTileData& data, const int32_t* slots, const tonal::TileCall& call,
                           tonal::TransformerContext& context);

using TonefoldPassFunctions =
    tonal::PassFunctions<TonefoldTileData, FillTonefoldSlots, MakeTonefoldTileData, TransformTonefoldTile>;

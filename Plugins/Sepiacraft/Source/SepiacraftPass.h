// The Sepiacraft transformer's work without the framework around it: the control slots it fills,
// the pass's image facts with the filter colour, and one TransformTile call (toning, the dropper's
// read-out of the toned pixel, the graduated effect, then the preview's overlays).
#pragma once

#include <cstdint>

#include "Plugins/Sepiacraft/Source/SepiacraftParameters.h"
#include "Plugins/Sepiacraft/Source/SepiacraftToning.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

inline constexpr int32_t kSepiacraftHistogramCtl = 66;

void FillSepiacraftSlots(const Parameters& params, int32_t* slots);

struct SepiacraftTileData : tonal::TileFacts {
  bool addFilter = false;
  sepiacraft::FilterColour filter;
};

SepiacraftTileData MakeSepiacraftTileData(int32_t imageMode, const Parameters& params, const int32_t* slots,
                                          bool eightBit, int32_t bytesPerPixel, double depthScale);

void TransformSepiacraftTile(const SepiacraftTileData& data, const int32_t* slots, const tonal::TileCall& call,
                             tonal::TransformerContext& context);

using SepiacraftPassFunctions = tonal::PassFunctions<SepiacraftTileData, FillSepiacraftSlots,
                                                     MakeSepiacraftTileData, TransformSepiacraftTile>;

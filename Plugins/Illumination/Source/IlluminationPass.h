// The Illumination transformer's work without the framework around it: the control slots it fills,
// the pass's image facts, and one TransformTile call (relighting along the direction, the zone
// weights with the preview's alerts, then the preview's overlays).
#pragma once

#include <cstdint>

#include "Plugins/Illumination/Source/IlluminationParameters.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

inline constexpr int32_t kIlluminationHistogramCtl = 16;

// The direction is brought onto -180..180 here, whatever a script or file stored.
void FillIlluminationSlots(const Parameters& params, int32_t* slots);

struct IlluminationTileData : tonal::TileFacts {
};

IlluminationTileData MakeIlluminationTileData(int32_t imageMode, const Parameters& params, const int32_t* slots,
                                              bool eightBit, int32_t bytesPerPixel, double depthScale);

void TransformIlluminationTile(const IlluminationTileData& data, const int32_t* slots, const tonal::TileCall& call,
                               tonal::TransformerContext& context);

using IlluminationPassFunctions = tonal::PassFunctions<IlluminationTileData, FillIlluminationSlots,
                                                       MakeIlluminationTileData, TransformIlluminationTile>;

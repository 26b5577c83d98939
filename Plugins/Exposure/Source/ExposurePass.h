// The Exposure transformer's work without the framework around it: the control slots it fills,
// the pass's image facts, and one TransformTile call (tone pass, then the shared tonal steps).
#pragma once

#include <cstdint>

#include "PluginsCommon/Tonal/PixelReadout.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"
#include "Plugins/Exposure/Source/ExposureParameters.h"

namespace slot {
// The dropper's read-out of the picked point in a colour image: its three samples and its
// luminance percent, truncated.
inline constexpr int readoutFirst = 200, readoutLuminance = 207;
} // namespace slot

void FillControlSlots(const Parameters& params, int32_t* slots);

// The image facts of one pass, shared read-only by every transformer while the bands run.
struct TileData : tonal::TileFacts {
  int32_t maskValue[4]; // mask colour at working depth: R, G, B and their integer average
  int32_t rangeFrom;    // hue positions of the hue range's ends, 0..maxValue
  int32_t rangeTo;
};

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale);

// `slots` is written only by the preview's dropper step (the read-out slots).
void TransformExposureTile(const TileData& data, int32_t* slots, const tonal::TileCall& call,
                           tonal::TransformerContext& context);

// What the shared transformer calls.
using ExposurePassFunctions =
    tonal::PassFunctions<TileData, FillControlSlots, MakeTileData, TransformExposureTile>;

// The Brightness transformer's work without the framework around it: the control slots it fills,
// the pass's image facts, and one TransformTile call (main pass, then the shared tonal steps).
#pragma once

#include <cstdint>

#include "Plugins/Brightness/Source/BrightnessParameters.h"
#include "PluginsCommon/Tonal/PixelReadout.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"


void FillControlSlots(const Parameters& params, int32_t* slots);

// The image facts of one pass, shared read-only by every transformer while the bands run.
struct TileData : tonal::TileFacts {
  int32_t maskColor[3]; // at working depth
  int32_t rangeFrom;    // hue positions of the colour range's ends, 0..maxValue
  int32_t rangeTo;
};

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale);

void TransformBrightnessTile(const TileData& data, const int32_t* slots, const tonal::TileCall& call,
                             tonal::TransformerContext& context);

// What the shared transformer calls.
using BrightnessPassFunctions =
    tonal::PassFunctions<TileData, FillControlSlots, MakeTileData, TransformBrightnessTile>;

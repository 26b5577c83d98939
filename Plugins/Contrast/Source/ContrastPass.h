// The Contrast transformer's work without the framework around it: the control slots it fills,
// the pass's image facts, and one TransformTile call (contrast pass, then the finishing steps).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "PluginsCommon/Tonal/PixelReadout.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"
#include "Plugins/Contrast/Source/ContrastParameters.h"


void FillControlSlots(const Parameters& params, int32_t* slots);

// The image facts of one pass, shared read-only by every transformer while the bands run.
// Levels are at working depth (0..255 or 0..32768).
struct ContrastTileData : tonal::TileFacts {
  int32_t maskColor[3];
  double lowerBound;     // the luminance contrast's outer ends
  double upperBound;
  double bandHigh;       // the midtone band
  double bandLow;
  double pivot;          // 127.5 s, whether or not the brightness range is on
  double darkLevel;      // the brightness range
  double lightLevel;
  double highSpan;       // (bandHigh - pivot) x 100
  double lowSpan;        // (pivot - bandLow) x 100
  int32_t rangeFrom;     // hue positions of the colour range's ends, 0..maximum
  int32_t rangeTo;
  // Per source level v, as the formulas give them: each of the first three channels after its
  // channel contrast and that as a fraction of the top level; the effect's share k for a pixel
  // whose channels spread over v levels (saturatedColors against unsaturatedColors).
  std::array<std::vector<double>, 3> contrasted;
  std::array<std::vector<double>, 3> contrastedFraction;
  std::vector<double> spreadStrength;
};

// The pass's facts come from the parameters alone.
ContrastTileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                              int32_t bytesPerPixel, double depthScale);

void TransformContrastTile(const ContrastTileData& data, const int32_t* slots, const tonal::TileCall& call,
                           tonal::TransformerContext& context);

// What the shared transformer calls.
using ContrastPassFunctions =
    tonal::PassFunctions<ContrastTileData, FillControlSlots, MakeTileData, TransformContrastTile>;

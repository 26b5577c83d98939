// The Huemend transformer's work without the framework around it: the control slots it fills, the
// pass's image facts, and one TransformTile call (correction pass, tonal zones, then the colour
// steps).
#pragma once

#include <cstdint>

#include "PluginsCommon/Tonal/ColourSteps.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Huemend/Source/HuemendParameters.h"

void FillControlSlots(const Parameters& params, int32_t* slots);

// The image facts of one pass, shared read-only by every transformer while the bands run.
struct TileData : tonal::TileFacts {
  double hueFrom;       // hue-circle positions of the hue range's ends, 0..M (128 red, 0 and 255 cyan)
  double hueTo;
  int32_t ditherRange;  // the graduated dither's half-width: 5 at 8 bits, 96 at 16
};

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale);

// `slots` is written only by the preview's dropper step (the read-out slots).
void TransformHuemendTile(const TileData& data, int32_t* slots, const tonal::TileCall& call,
                          tonal::TransformerContext& context);

using HuemendPassFunctions = tonal::PassFunctions<TileData, FillControlSlots, MakeTileData, TransformHuemendTile>;

// The brightness weight of a pixel of lightness Yl (working depth) in the band: its ramps are tested
// first, then its full part, and only then the outside, so that in a crossed range (the target
// outside the limits, or the light limit below the dark one) a pixel on a ramp keeps the ramp's
// weight. A ramp of no width is an edge of full weight.
double BrightnessWeight(const tonal::BrightnessBand& band, double Yl);

// The hue weight of a pixel at hue-circle position hp (0..M) for the range ends F and E and a
// softness in percent; outside the range: not inside.
struct HueSelection {
  HueSelection(double from, double to, int32_t softness, double M);
  tonal::RangeWeight At(double hp) const;

  double F, E, M, gap, Bd, BB;
  bool plain; // F > E: the band E..F
};

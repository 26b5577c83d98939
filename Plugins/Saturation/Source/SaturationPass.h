// The Saturation transformer's work without the framework around it: the control slots it fills,
// the pass's image facts, and one TransformTile call (saturation loop, then the colour steps).
#pragma once

#include <cstdint>

#include "PluginsCommon/Tonal/PixelReadout.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Saturation/Source/SaturationParameters.h"

void FillControlSlots(const Parameters& params, int32_t* slots);

// The image facts of one pass, shared read-only by every transformer while the bands run.
struct TileData : tonal::TileFacts {
  int32_t maskLevel[3]; // the mask colour at working depth
  double hueFrom;       // hue positions of the hue range's ends, 0..M
  double hueTo;
};

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale);

void TransformSaturationTile(const TileData& data, int32_t* slots, const tonal::TileCall& call,
                             tonal::TransformerContext& context);

// What the shared transformer calls; the read-out shows the saturation measure.
struct SaturationPassFunctions
    : tonal::PassFunctions<TileData, FillControlSlots, MakeTileData, TransformSaturationTile> {
  static constexpr tonal::ReadoutMeasure kReadoutMeasure = tonal::ReadoutMeasure::Saturation;
};

// The per-hue saturation: the amounts (fractions, Magenta to Blue) move the HSL saturation of the
// pixel (r, g, b in 0..1) around its hue position; answers the new r, g, b in 0..1.
struct HueAmounts {
  double magenta, red, orange, yellow, green, cyan, blue;
  bool Any() const { return magenta != 0 || red != 0 || orange != 0 || yellow != 0 || green != 0 || cyan != 0 || blue != 0; }
};

void SaturateByHue(const HueAmounts& amounts, double (&rgb)[3]);

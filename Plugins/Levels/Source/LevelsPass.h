// The Levels transformer's work without the framework around it: the control slots it fills, the
// pass's image facts, the stage curve, and one TransformTile call (pixel pass with the clipping
// alerts, then the preview's histogram, dropper and divider).
#pragma once

#include <cstdint>

#include "PluginsCommon/Tonal/PixelReadout.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"
#include "Plugins/Levels/Source/LevelsParameters.h"

namespace levels {

void FillControlSlots(const Parameters& params, int32_t* slots);

// The image facts of one pass, shared read-only by every transformer while the bands run.
using TileData = tonal::TileFacts;

// The pass's facts come from the parameters alone.
TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale);

// The range of one pass: M, its integer part, and the balance curve's branch point P.
struct Range {
  double top; // M
  int32_t maxValInt;
  double branchPoint; // P: 128 in 8-bit images, M / 2 in 16-bit ones
};

Range RangeFor(bool eightBit);

// Dark and light at working depth (8-bit steps times the depth scale) and the balance.
struct Block {
  double dark;     // D
  double light;    // L
  int32_t balance; // B
  bool Active() const { return dark != 0 || light != 0 || balance != 128; }
};

// The stage curve: lifts towards white by L, pulls towards black by D, bends about P by B;
// truncated toward zero. Every product is formed before its division.
inline int32_t Stage(double v, const Block& b, const Range& range) {
  const double M = range.top;
  const double v1 = b.light * v / M + v;
  const double v2 = v1 - (M - v1) * b.dark / M;
  const double bend = 128 - b.balance;
  const double v3 = v2 < range.branchPoint ? v2 - bend * v2 / 128 : v2 - (M - v2) * bend / 128;
  return int32_t(v3);
}

// The context's generator and progress go unused: the pass draws nothing and reports no rows.
void TransformLevelsTile(const TileData& data, const int32_t* slots, const tonal::TileCall& call,
                         tonal::TransformerContext& context);

} // namespace levels

// What the shared transformer calls.
using LevelsPassFunctions = tonal::PassFunctions<levels::TileData, levels::FillControlSlots, levels::MakeTileData,
                                                 levels::TransformLevelsTile>;

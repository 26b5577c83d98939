// The Greycast transformer's work without the framework around it: the control slots it fills, the
// pass's image facts, and one TransformTile call (the method's correction, the post pass, then the
// preview's overlays and grey-pick markers).
#pragma once

#include <cstdint>

#include "Plugins/Greycast/Source/GreycastParameters.h"
#include "Plugins/Greycast/Source/GreycastStatistics.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t kGreycastHistogramCtl = 136;

void FillGreycastSlots(const Parameters& params, int32_t* slots);

struct PickPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The image facts of one pass, shared read-only by every transformer while the bands run.
struct GreycastTileData : tonal::TileFacts {
  ImageStatistics stats;  // of the scan before the pass
  PickPoint picks[6] = {}; // grey picks 1..6, for the preview's markers
};

GreycastTileData MakeGreycastTileData(int32_t imageMode, const Parameters& params, const int32_t* slots,
                                      bool eightBit, int32_t bytesPerPixel, double depthScale);

void TransformGreycastTile(const GreycastTileData& data, const int32_t* slots, const tonal::TileCall& call,
                           tonal::TransformerContext& context);

using GreycastPassFunctions = tonal::PassFunctions<GreycastTileData, FillGreycastSlots, MakeGreycastTileData,
                                                   TransformGreycastTile>;

namespace greycast {

// A grey pick method's target grey of zone `zone` (0 = A) before scaling, from its adjustment;
// -1 when the method has no such zone.
int32_t TargetLevel(int32_t method, int32_t zone, int32_t adjust);
int32_t ZoneCount(int32_t method);

} // namespace greycast

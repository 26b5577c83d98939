// The Equalizer transformer's work without the framework around it: the control slots it fills,
// the pass's image facts, and one TransformTile call (equalisation, zone weights, graduated
// effect, then the preview's overlays).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Plugins/Equalizer/Source/EqualizerParameters.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t kEqualizerHistogramCtl = 16;

void FillEqualizerSlots(const Parameters& params, int32_t* slots);

// The image facts of one pass, shared read-only by every transformer while the bands run.
struct EqualizerTileData : tonal::TileFacts {
  bool isOneChannel = false; // one channel: grey, duotone, or a one-plane tile
  bool isColor = false;      // RGB, CMYK, multichannel
  bool hasBlackPlane = false;
  // The equalisation table of the last scan, maxValue + 1 entries; none when the scan could not
  // build one, and then the pass equalises nothing.
  const uint32_t* table = nullptr;
  size_t tableEntries = 0;
};

EqualizerTileData MakeEqualizerTileData(int32_t imageMode, const Parameters& params, const int32_t* slots,
                                        bool eightBit, int32_t bytesPerPixel, double depthScale);

void TransformEqualizerTile(const EqualizerTileData& data, const int32_t* slots, const tonal::TileCall& call,
                            tonal::TransformerContext& context);

using EqualizerPassFunctions = tonal::PassFunctions<EqualizerTileData, FillEqualizerSlots, MakeEqualizerTileData,
                                                    TransformEqualizerTile>;

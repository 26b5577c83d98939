// The Umbrafix transformer's work without the framework around it: the control slots it fills,
// the pass's image facts, and one TransformTile call (black-level correction, graduated effect,
// then the preview's alerts and overlays).
#pragma once

#include <array>
#include <cstdint>

#include "Plugins/Umbrafix/Source/UmbrafixParameters.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

inline constexpr int32_t kUmbrafixHistogramCtl = 16;

void FillUmbrafixSlots(const Parameters& params, int32_t* slots);

struct UmbrafixTileData : tonal::TileFacts {
  std::array<int32_t, 3> mask{}; // the active mask colour at working depth; L, a, b in Lab
  int32_t maskGrey = 0;          // its grey, for one-channel images
  bool isColor = false;          // three colour samples: RGB, CMYK, or a three-plane tile outside Lab
  bool isOneChannel = false;     // grey and duotone, or a one-plane tile
};

// The mask colour as the pass paints it: cut to 8 bits, then brought to the depth; Lab gets its L,
// a and b.
std::array<int32_t, 3> MaskAtDepth(const RGBColor& color, double depthScale, bool lab);

UmbrafixTileData MakeUmbrafixTileData(int32_t imageMode, const Parameters& params, const int32_t* slots,
                                      bool eightBit, int32_t bytesPerPixel, double depthScale);

void TransformUmbrafixTile(const UmbrafixTileData& data, const int32_t* slots, const tonal::TileCall& call,
                           tonal::TransformerContext& context);

using UmbrafixPassFunctions =
    tonal::PassFunctions<UmbrafixTileData, FillUmbrafixSlots, MakeUmbrafixTileData, TransformUmbrafixTile>;

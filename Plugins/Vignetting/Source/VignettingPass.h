// The Vignetting transformer's work without the framework around it: the control slots it fills,
// the pass's image facts and one TransformTile call (the radial pass, the tonal weighting and
// alerts, then the preview's divider and picked point).
#pragma once

#include <cstdint>

#include "Plugins/Vignetting/Source/VignettingParameters.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

using VignettingTileData = tonal::TileFacts;

// Fewer than three planes read as one channel, whatever the mode says.
VignettingTileData MakeVignettingTileData(int32_t imageMode, const Parameters& params, const int32_t* slots,
                                          bool eightBit, int32_t bytesPerPixel, double depthScale);

void TransformVignettingTile(const VignettingTileData& data, const int32_t* slots, const tonal::TileCall& call,
                             tonal::TransformerContext& context);

using VignettingPassFunctions = tonal::PassFunctions<VignettingTileData, tonal::FillSlotsFromRows<kParameterRows>,
                                                     MakeVignettingTileData, TransformVignettingTile>;

// Also decides at the start of a preview or an apply pass whether transparency may be used.
class MVignetting final : public tonal::TonalTransformer<VignettingPassFunctions> {
public:
  explicit MVignetting(bool isPreview) : TonalTransformer(isPreview) {}
  void OnFilterStart(int a, int b, int c, int d, int e, bool f) override;
};

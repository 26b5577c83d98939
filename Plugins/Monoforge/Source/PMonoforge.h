// The Monoforge plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Monoforge/Source/MonoforgePass.h"

class PMonoforge final : public tonal::TonalTransformer<MonoforgePassFunctions> {
public:
  using TonalTransformer::TonalTransformer;

  // Only the preview moves the zone positions: an apply pass keeps those of the last preview.
  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
};

// The tile data for `params` as the preview transformer prepares it; without a live preview a
// transformer of its own does the same, so the dialog's swatches never depend on one.
const TileData* GetTileData(const Parameters* params);

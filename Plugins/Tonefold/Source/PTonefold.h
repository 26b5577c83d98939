// The Tonefold plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Tonefold/Source/ToneCurve.h"
#include "Plugins/Tonefold/Source/TonefoldPass.h"

class PTonefold final : public tonal::TonalTransformer<TonefoldPassFunctions> {
public:
  explicit PTonefold(bool isPreview) : TonalTransformer(isPreview) {}

  // Also brings the tone table up to the parameters: remade only when they changed.
  void SetupTileData(int imageMode, const Parameters* params, int planes) override;

  // Read by every transformer of the pass; written only by SetupTileData, on the host's thread
  // before any band.
  static tonefold::ToneTable table;
};

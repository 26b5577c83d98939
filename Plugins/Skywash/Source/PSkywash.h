// The Skywash plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "Plugins/Skywash/Source/SkywashPass.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"

class PSkywash final : public tonal::TonalTransformer<SkywashPassFunctions> {
public:
  explicit PSkywash(bool isPreview) : TonalTransformer(isPreview) {}
};

// The Illumination plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Illumination/Source/IlluminationPass.h"

class PIllumination final : public tonal::TonalTransformer<IlluminationPassFunctions> {
public:
  explicit PIllumination(bool isPreview) : TonalTransformer(isPreview) {}
};

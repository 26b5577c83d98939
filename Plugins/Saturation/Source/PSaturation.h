// The Saturation plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Saturation/Source/SaturationPass.h"

class PSaturation final : public tonal::TonalTransformer<SaturationPassFunctions> {
public:
  using TonalTransformer::TonalTransformer;
};

// The Huemend plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Huemend/Source/HuemendPass.h"

class PHuemend final : public tonal::TonalTransformer<HuemendPassFunctions> {
public:
  using TonalTransformer::TonalTransformer;
};

// The Contrast plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Contrast/Source/ContrastPass.h"

class PContrast final : public tonal::TonalTransformer<ContrastPassFunctions> {
public:
  using TonalTransformer::TonalTransformer;
};

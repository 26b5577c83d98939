// The Sepiacraft plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "Plugins/Sepiacraft/Source/SepiacraftPass.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"

class PSepiacraft final : public tonal::TonalTransformer<SepiacraftPassFunctions> {
public:
  explicit PSepiacraft(bool isPreview) : TonalTransformer(isPreview) {}
};

// The Brightness plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "Plugins/Brightness/Source/BrightnessPass.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"

class MBrightness final : public tonal::TonalTransformer<BrightnessPassFunctions> {
public:
  using TonalTransformer::TonalTransformer;
};

// The Exposure plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Exposure/Source/ExposurePass.h"

class PExposure final : public tonal::TonalTransformer<ExposurePassFunctions> {
public:
  using TonalTransformer::TonalTransformer;
};

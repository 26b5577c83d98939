// The Umbrafix plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Umbrafix/Source/UmbrafixPass.h"

class PUmbrafix final : public tonal::TonalTransformer<UmbrafixPassFunctions> {
public:
  explicit PUmbrafix(bool isPreview) : TonalTransformer(isPreview) {}
};

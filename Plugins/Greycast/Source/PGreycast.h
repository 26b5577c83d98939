// The Greycast plug-in's image transformer: one per band of the apply pass, one for the preview.
// The statistics scan of the same class measures the colour balance the automatic methods correct.
#pragma once

#include <cstdint>

#include "Plugins/Greycast/Source/GreycastPass.h"
#include "Plugins/Greycast/Source/GreycastStatistics.h"
#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"

class PGreycast final : public tonal::TonalTransformer<GreycastPassFunctions>, public MScanSupport {
public:
  explicit PGreycast(bool isPreview) : TonalTransformer(isPreview) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;

  void InitImageStats(ImageStatistics* statistics) override;
  void ScanImage(int width, int height, int planes, void* data, int rowBytes, int imageMode,
                 ImageStatistics* statistics) override;
  void ScanDone(ImageStatistics* statistics) override;
};

// The scan tiles manager whose apply set-up fails when its scan did not finish: the automatic
// methods must never correct by the figures of an earlier image.
class GreycastTilesManager final : public MScanTilesManager {
public:
  GreycastTilesManager(bool isPreview, ImageStatistics* statistics)
      : MScanTilesManager(isPreview, statistics), statistics_(statistics) {}

  int32_t SetupForApply() override;

private:
  ImageStatistics* statistics_;
};

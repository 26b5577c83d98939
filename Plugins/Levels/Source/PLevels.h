// The Levels plug-in's image transformer: one per band of the apply pass, one for the preview.
// The preview's first call after OnFilterStart also gathers the statistics of the four automatic
// levels from the whole image, which the dialog reads when an automatic button is pressed.
#pragma once

#include "PluginsCommon/MArraySupport.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Levels/Source/LevelsPass.h"
#include "Plugins/Levels/Source/LevelsStatistics.h"

class PLevels final : public tonal::TonalTransformer<LevelsPassFunctions>, public MArraySupport {
public:
  explicit PLevels(bool isPreview);

  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;
  void OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight, int planes2,
                     bool isPreview) override;
  void OnFilterEnd() override;

  // Work array of the value counts behind the statistics: (maxValInt + 1) values x 3 channels.
  static constexpr int kHistogramArray = 3;

  // Class-wide values of the plug-in, written on the host's thread (OnFilterStart, the preview's
  // scan) and read by the dialog.
  static double maxVal;    // largest channel value of the current run: 255 or 32768
  static int32_t maxValInt;
  static double midVal;    // the balance curve's branch point: 128, or M / 2 at 16 bits
  static bool scanImage;   // the preview's next call gathers the statistics
  // minR1 ... minBPs and maxR1 ... maxBPs: lower and upper ends per strength and channel.
  static levels::AutoLevelStatistics statistics;

private:
  void ScanStatistics(const tonal::TileCall& call);
  bool CountWholeImage(levels::ChannelHistogram& histogram, int64_t visiblePixels) const;
};

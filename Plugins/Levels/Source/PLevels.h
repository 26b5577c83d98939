// The Levels plug-in's image transformer: one per band of the apply pass, one for the preview.
// The preview's first call after OnFilterStart also gathers the statistics of the four automatic
// levels from the whole image, which the dialog reads when an automatic button is pressed.
#pragma once

#include "PluginsCommon/MArraySupport.h"
#include "PluginsCommon/MTileTransformer.h"
#include "Plugins/Brightness/Source/PixelReadout.h"
#include "Plugins/Levels/Source/LevelsPass.h"
#include "Plugins/Levels/Source/LevelsStatistics.h"

class PLevels : public MTileTransformer, public MArraySupport {
public:
  explicit PLevels(bool isPreview);

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;
  void OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight, int planes2,
                     bool isPreview) override;
  void OnFilterEnd() override;
  void OnCtl(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
             uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  // Work array of the value counts behind the statistics: (maxValInt + 1) values x 3 channels.
  static constexpr int kHistogramArray = 3;

  // Written by the first transformer's SetupTileData before any band runs; read-only after.
  static levels::TileData sData;

  // Class-wide values of the plug-in, written on the host's thread (OnFilterStart, the preview's
  // scan) and read by the dialog.
  static double maxVal;    // largest channel value of the current run: 255 or 32768
  static int32_t maxValInt;
  static double midVal;    // the balance curve's branch point: 128, or M / 2 at 16 bits
  static bool scanImage;   // the preview's next call gathers the statistics
  // minR1 ... minBPs and maxR1 ... maxBPs: lower and upper ends per strength and channel.
  static levels::AutoLevelStatistics statistics;

  levels::TileData* tileData;
  tonal::ReadoutValues readout{}; // the last picked point, shown while the pointer is elsewhere

private:
  tonal::TileView BufferView(uint8_t* origin, int32_t x, int32_t y, int32_t rowBytes) const;
  void ScanStatistics(const levels::TileCall& call);
  bool CountWholeImage(levels::ChannelHistogram& histogram, int64_t visiblePixels) const;
};

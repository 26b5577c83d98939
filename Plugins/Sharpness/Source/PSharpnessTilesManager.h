// The Sharpness passes. The preview is the framework's. The apply pass walks the filter rectangle
// in full-width bands of 100 rows, each read with blurSize extra rows above and below so the blur
// sees past the band, gives the whole band to every transformer (they divide the channels, not the
// rows) and writes back the band's own rows. The host's tile size plays no part.
#pragma once

#include <cstdint>

#include "PluginsCommon/MTilesManager.h"

class PSharpnessTilesManager : public MTilesManager {
public:
  explicit PSharpnessTilesManager(bool isPreview);

  int32_t SetupForApply() override;
  void DoTransformImage(const Parameters* p) override;
  int32_t TilePaddingSize(const Parameters* p) override;

  static constexpr int32_t kBandRows = 100;

  // Band i of a filter rectangle's rows top..bottom-1 with `padding` rows read on either side.
  static FullWidthBand BandOf(int32_t i, int32_t top, int32_t bottom, int32_t padding) {
    return FullWidthBandOf(i, top, bottom, kBandRows, padding);
  }
  static int32_t BandCount(int32_t height) { return FullWidthBandCount(height, kBandRows); }

private:
  // Every transformer gets the same band; the calling thread runs the last.
  void TransformBand(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int rowBytes);
};

// The Softness transformer: blurs each plane of the tile with the soft-focus blur, mixes the blur
// into the source by the effect, fades it in along the graduated direction, weighs it by the
// source's tone and marks the split preview's dividing column.
#pragma once

#include <cstdint>
#include <vector>

#include "Plugins/Softness/Source/SoftBlur.h"
#include "PluginsCommon/MTileTransformer.h"

struct SoftnessTileData {
  int32_t bytesPerPixel = 3;
  int32_t maxValue = 255;
  int32_t previewScale = 1;
  bool is8bit = true;
  bool greyLike = false;
};

class PSoftness final : public MTileTransformer {
public:
  explicit PSoftness(bool isPreview) : MTileTransformer(isPreview, 0, 0) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight, int planes2,
                     bool isPreview) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  static SoftnessTileData sData;

private:
  template <class T>
  void Transform(int width, int height, int planes, int x0, int x1, int y0, int y1, uint8_t* src, uint8_t* dst,
                 int srcRowBytes, int dstRowBytes);

  std::vector<double> columnScratch; // kept between tiles: no allocation per tile
};

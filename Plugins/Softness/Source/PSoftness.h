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

// The rectangle of a TransformTile call and its buffers (the same row bytes for both).
struct SoftnessCall {
  int width, height, planes, left, right, top, bottom;
  uint8_t* src;
  uint8_t* dst;
  int rowBytes;
};

class PSoftness final : public MTileTransformer {
public:
  // The apply pass's transformers share one destination: each part of a band writes rows or
  // columns of its own.
  explicit PSoftness(bool isPreview) : MTileTransformer(isPreview, 0, 1) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight, int planes2,
                     bool isPreview) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  // The apply pass's full-width band in parts, the band being the call's rectangle: what
  // TransformTile does to it, split so that the parts run side by side. First the row runs of rows
  // [first, last); then, once every part has run its rows, the column runs with the mix of the
  // columns [first, last) (counted from the call's left) over every row, and the fade and the tone
  // stage of those columns in rows [ownTop, ownBottom), the rows the band keeps.
  void BandRows(const SoftnessCall& call, int32_t first, int32_t last);
  void BandColumns(const SoftnessCall& call, int32_t first, int32_t last, int32_t ownTop, int32_t ownBottom);

  static SoftnessTileData sData;

private:
  struct Plan;
  Plan PlanOf(const SoftnessCall& call, int srcRowBytes, int dstRowBytes) const;
  template <class T>
  void Transform(const Plan& plan);
  template <class T>
  void Finish(const Plan& plan, int32_t first, int32_t last, int32_t top, int32_t bottom);

  std::vector<double> columnScratch; // kept between tiles: no allocation per tile
};

// The Antialias transformer: finds samples at the corner of a stair step against their four
// neighbours, blends them and the samples that continue the step along its row or column toward
// their neighbour across the edge, feathers a layer's transparency where opaque meets transparent,
// and in the preview can paint what would change in the mask colour instead.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginsCommon/MTileTransformer.h"

struct AntialiasTileData {
  float scale = 1;        // 1 at 8 bits, 128.50197 at 16
  int32_t maskRed = 255;  // the mark at the image's depth (L, a, b in Lab)
  int32_t maskGreen = 0;
  int32_t maskBlue = 0;
  int32_t maskGrey = 85;  // the mean of the three, for one-colour-plane images
  int32_t edgeThreshold = 40;
  int32_t jagThreshold = 70;
  int32_t maxValue = 255; // also a fully opaque transparency sample
  int32_t hostFilterCase = 1;
  int32_t imageMode = 3;
  int32_t planes = 3;
  bool singleChannel = false;
  bool transparentEdgesOnly = false;
};

class PAntialias final : public MTileTransformer {
public:
  // Each transformer keeps its own destination: the apply bands overlap and are gathered after all
  // of them have ended.
  explicit PAntialias(bool isPreview) : MTileTransformer(isPreview, 1, 0) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  static AntialiasTileData sData;

private:
  template <class T>
  void Transform(int planes, int x0, int x1, int y0, int y1);

  // The rows the second pass reads; it grows to the largest band once and is reused.
  std::vector<uint8_t> firstPass;
  // The corners each sample of the band forms, one bit each; grows once and is reused.
  std::vector<uint8_t> corners;
};

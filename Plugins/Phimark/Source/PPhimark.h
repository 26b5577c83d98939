// The Phimark plug-in's transformer: draws every switched-on composition guide into the tile the
// framework hands it, all guides in one level, without anti-aliasing.
#pragma once

#include <cstdint>

#include "PluginsCommon/MOffsetTilesManager.h"
#include "PluginsCommon/MTileTransformer.h"

// What the image mode says about the painting, recomputed before every pass; one record for the
// preview and the apply transformers.
struct PhimarkData {
  double scale = 1.0; // 1 for 8-bit modes, 32768/255 for 16-bit ones
  int32_t bytesPerPixel = 0;
  bool eightBit = true;
  bool cmyk = false;
  bool rgbLike = false; // RGB, multichannel and Lab: three painted planes
  bool grey = false;
  bool lab = false;     // a guide pixel is a neutral grey: the level in L, a and b at their middle
  int32_t originX = 0; // the frame's corner in tile units
  int32_t originY = 0;
};

// The planes a guide pixel gets the level in, for a tile of `planes` planes.
int32_t PaintedPlanes(const PhimarkData& data, int32_t planes);

class PPhimark final : public MTileTransformer {
public:
  explicit PPhimark(bool isPreview) : MTileTransformer(isPreview, 1, 1) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void OnFilterStart(int, int, int, int, int, bool) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  // Written by SetupTileData on the host's thread before the tiles, read by every transformer.
  static PhimarkData sData;
};

class PPhimarkTilesManager final : public MOffsetTilesManager {
public:
  using MOffsetTilesManager::MOffsetTilesManager;
};

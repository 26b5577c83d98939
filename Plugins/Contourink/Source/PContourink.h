// The Contourink tile transformer: the preview's, which runs the work-buffer TransformTile over the
// visible area, and one per thread of the apply pass, whose strips the tiles manager draws
// (ContourinkTilesManager.h) from the record the first one's SetupTileData fills.
#pragma once

#include <cstdint>

#include "Plugins/Contourink/Source/ContourDrawing.h"
#include "PluginsCommon/MTileTransformer.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"

class PContourink : public MTileTransformer, private tonal::RowProgress {
public:
  // Shared put/get array and apply buffers: the bands have one source and one destination.
  explicit PContourink(bool isPreview) : MTileTransformer(isPreview, 1, 1) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  using MTileTransformer::TransformTile;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, uint8_t* tbuf1, uint8_t* tbuf2, int srcRowBytes, int dstRowBytes,
                     int tRowBytes) override;
  // The host-derived fields of the record, as they are at this start.
  void OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight, int planes2,
                     bool isPreview) override;

  // Written by the first transformer's SetupTileData before any band runs; read-only after.
  static contourink::ContourFacts sData;

private:
  void RowDone(int32_t row, int32_t total) override;
  tonal::TileView View(uint8_t* buffer, int32_t rowBytes) const;
};

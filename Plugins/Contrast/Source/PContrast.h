// The Contrast plug-in's image transformer: one per band of the apply pass, one for the preview.
#pragma once

#include "PluginsCommon/MTileTransformer.h"
#include "Plugins/Brightness/Source/PixelReadout.h"
#include "Plugins/Contrast/Source/ContrastPass.h"

// The transformer is its own generator and progress report for the shared steps.
class PContrast : public MTileTransformer, private tonal::RandomSource, private RowProgress {
public:
  explicit PContrast(bool isPreview);

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;
  void OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight, int planes2,
                     bool isPreview) override;
  void OnCtl(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
             uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  // Written by the first transformer's SetupTileData before any band runs; read-only after.
  static ContrastTileData sData;

  ContrastTileData* tileData;
  tonal::ReadoutValues readout{}; // the last picked point, shown while the pointer is elsewhere

private:
  int32_t Next() override { return Rand_Internal(); }
  void RowDone(int32_t row, int32_t total) override;
  tonal::TileView BufferView(uint8_t* origin, int32_t x, int32_t y, int32_t rowBytes) const;
};

/*
 * Connects the host-facing transformer to the framework-free exposure pass. Control slots are
 * filled from the parameters, the image's depth facts are worked out, and MakeTileData turns both
 * into the record the tile step reads. That record is one static object the instances point at, so
 * setup has to finish before tiles run. TransformTile then gathers buffers, random source,
 * progress and pane into a single call.
 */
#include "Plugins/Exposure/Source/PExposure.h"

#include "PluginsCommon/ImageMode.h"
#include "Plugins/Brightness/Source/DialogPane.h"
#include "Plugins/Brightness/Source/FilterSeed.h"

TileData PExposure::sData{};

namespace {

class TransformerRandom final : public tonal::RandomSource {
 public:
  explicit TransformerRandom(MTileTransformer& transformer) : transformer_(transformer) {}
  int32_t Next() override { return transformer_.Rand_Internal(); }

 private:
  MTileTransformer& transformer_;
};

class TransformerProgress final : public RowProgress {
 public:
  explicit TransformerProgress(MTileTransformer& transformer) : transformer_(transformer) {}
  void RowDone(int32_t row, int32_t total) override {
    // When updateProgress answers true the run ends through abort(), so row reporting is also the
    // point where a tile can be cancelled.
    if (transformer_.updateProgress(row, total)) MTileTransformer::abort();
  }

 private:
  MTileTransformer& transformer_;
};

} // namespace

PExposure::PExposure(bool isPreview) : MTileTransformer(isPreview, 1, 1), tileData(&sData) {}

void PExposure::SetupControlArray(const Parameters* params) { FillControlSlots(*params, ctl_array); }

void PExposure::SetupTileData(int imageMode, const Parameters* params, int planes) {
  // The slots come first because MakeTileData reads ctl_array below.
  SetupControlArray(params);
  bool eightBit = true;
  int bytesPerPixel = 1;
  double depthScale = 1.0;
  GetImageStuff(imageMode, eightBit, bytesPerPixel, depthScale);
  // Settles the pixel size for the plane count before it is stored; BufferView later reads that
  // stored size.
  UpdatePixelSizeForAlphaChannel(eightBit, planes, bytesPerPixel);
  *tileData = MakeTileData(imageMode, *params, ctl_array, eightBit, bytesPerPixel, depthScale);
}

void PExposure::OnFilterStart(int, int, int, int, int, bool) { rst(tonal::FilterStartSeed()); }

// The tile edges are inclusive, so bottom and right grow by one to give a half-open rectangle:
// columns 0 to 99 become 0 to 100.
tonal::TileView PExposure::BufferView(uint8_t* origin, int32_t x, int32_t y, int32_t rowBytes) const {
  return {origin, x, y, rowBytes, tileData->bytesPerPixel, tileData->is8Bit,
          VRect{tile_top, tile_left, tile_bottom + 1, tile_right + 1}};
}

void PExposure::TransformTile(int width, int height, int planes, int left, int right, int top, int bottom,
                              uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  const TileCall call{width, height, planes, left, right, top, bottom,
                      BufferView(src, left, top, srcRowBytes), BufferView(dst, left, top, dstRowBytes)};
  TransformerRandom random(*this);
  TransformerProgress progress(*this);
  tonal::DialogPane pane;
  TransformerContext context{isPreview, filterCase, scaleX, random, pane, progress, readout};
  TransformExposureTile(*tileData, ctl_array, call, context);
}

void PExposure::OnCtl(int, int, int planes, int left, int right, int top, int bottom, uint8_t*, uint8_t*, int, int) {
  tonal::DialogPane pane;
  const bool hasBuffers = src_image && dest_image;
  // If either image is null, all four bounds become -1, while the views are still built.
  if (!hasBuffers) left = right = top = bottom = -1;
  tonal::ShowPointerReadout(KindOf(*tileData), tileData->maxValue,
                            BufferView(src_image, tile_left, tile_top, src_rowbytes),
                            BufferView(dest_image, tile_left, tile_top, dest_rowbytes), planes, left, right, top,
                            bottom, readout, pane);
}

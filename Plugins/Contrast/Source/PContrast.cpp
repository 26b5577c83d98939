/*
 * Connects the contrast pass to the tile transformer it derives from. Setup turns the parameters
 * into control slots and image facts; each tile call then wraps its raw buffers in views and
 * passes them on with both. SetupTileData has to run before TransformTile or OnCtl, which read the
 * depth and pixel size it stores.
 */
#include "Plugins/Contrast/Source/PContrast.h"

#include "PluginsCommon/ImageMode.h"
#include "Plugins/Brightness/Source/DialogPane.h"
#include "Plugins/Brightness/Source/FilterSeed.h"

// The constructor points every instance here, so a setup through one replaces the facts the others
// read.
ContrastTileData PContrast::sData{};

PContrast::PContrast(bool isPreview) : MTileTransformer(isPreview, 1, 1), tileData(&sData) {}

void PContrast::SetupControlArray(const Parameters* params) { FillControlSlots(*params, ctl_array); }

void PContrast::SetupTileData(int imageMode, const Parameters* params, int planes) {
  SetupControlArray(params);
  bool eightBit = true;
  int bytesPerPixel = 1;
  double depthScale = 1.0;
  GetImageStuff(imageMode, eightBit, bytesPerPixel, depthScale);
  UpdatePixelSizeForAlphaChannel(eightBit, planes, bytesPerPixel);
  *tileData = MakeTileData(imageMode, *params, eightBit, bytesPerPixel, depthScale);
}

void PContrast::RowDone(int32_t row, int32_t total) {
  if (updateProgress(row, total)) abort();
}

void PContrast::OnFilterStart(int, int, int, int, int, bool) { rst(tonal::FilterStartSeed()); }

// The view's bounds end one past the stored edges: tile_bottom = 99 gives 100.
tonal::TileView PContrast::BufferView(uint8_t* origin, int32_t x, int32_t y, int32_t rowBytes) const {
  return {origin, x, y, rowBytes, tileData->bytesPerPixel, tileData->is8Bit,
          VRect{tile_top, tile_left, tile_bottom + 1, tile_right + 1}};
}

void PContrast::TransformTile(int width, int height, int planes, int left, int right, int top, int bottom,
                              uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  const TileCall call{width, height, planes, left, right, top, bottom,
                      BufferView(src, left, top, srcRowBytes), BufferView(dst, left, top, dstRowBytes)};
  tonal::DialogPane pane;
  TransformerContext context{isPreview, filterCase, scaleX, *this, pane, *this, readout};
  TransformContrastTile(*tileData, ctl_array, call, context);
}

// The buffer arguments are ignored: the views use the stored images, whose origin is tile_left,
// tile_top rather than left, top.
void PContrast::OnCtl(int, int, int planes, int left, int right, int top, int bottom, uint8_t*, uint8_t*, int,
                      int) {
  tonal::DialogPane pane;
  // With either image absent the read-out call still runs, on a rectangle without width or height.
  if (!src_image || !dest_image) left = right = top = bottom = -1;
  tonal::ShowPointerReadout(KindOf(*tileData), tonal::DepthFactsFor(tileData->depthScale).M,
                            BufferView(src_image, tile_left, tile_top, src_rowbytes),
                            BufferView(dest_image, tile_left, tile_top, dest_rowbytes), planes, left, right, top,
                            bottom, readout, pane);
}

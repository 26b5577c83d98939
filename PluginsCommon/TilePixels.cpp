/*
 * Describes a transformer's current tile as a ClampedTile and derives the single-precision depth
 * scale from the double-form mode query. Both buffers take the same bounds and depth from
 * MBufferSupport, so an (x, y) names matching pixels in source and destination.
 */
#include "PluginsCommon/TilePixels.h"

#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/MBufferSupport.h"

void GetImageStuff(int imageMode, bool& eightBit, int& bytesPerPixel, float& scale) {
  double unused = 0;
  GetImageStuff(imageMode, eightBit, bytesPerPixel, unused);
  // An unknown mode leaves eightBit as the caller set it, and the scale follows that value.
  scale = eightBit ? 1.0f : kSixteenBitScaleF;
}

namespace {

ClampedTile TileOver(uint8_t* base, int32_t rowBytes, const MBufferSupport& buffers) {
  ClampedTile tile;
  tile.base = base;
  tile.top = buffers.tile_top;
  tile.left = buffers.tile_left;
  tile.bottom = buffers.tile_bottom;
  tile.right = buffers.tile_right;
  tile.rowBytes = rowBytes;
  tile.bytesPerPixel = buffers.bytesperpixel;
  tile.is8Bit = buffers.is8bit;
  return tile;
}

} // namespace

ClampedTile ClampedTile::Source(const MBufferSupport& buffers) {
  return TileOver(buffers.src_image, buffers.src_rowbytes, buffers);
}

ClampedTile ClampedTile::Destination(const MBufferSupport& buffers) {
  return TileOver(buffers.dest_image, buffers.dest_rowbytes, buffers);
}

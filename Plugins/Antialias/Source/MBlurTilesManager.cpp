#include "Plugins/Antialias/Source/MBlurTilesManager.h"

#include "PluginsCommon/PluginGlobals.h"

int64_t MBlurTilesManager::TileSize(const Parameters* p) {
  const int64_t pad = TilePaddingSize(p);
  const FilterRecord& record = *gFilterRecord;
  return (int64_t(record.outTileWidth) + 2 * pad) * (int64_t(record.outTileHeight) + 2 * pad) * (record.depth / 8) *
         Planes();
}

void MBlurTilesManager::TransformPaddedTile(int width, int height, int planes, int left, int right, int top,
                                            int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                            int dstRowBytes, int) {
  MOverlapTilesManager::TransformPaddedTile(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes,
                                            dstRowBytes, context);
}

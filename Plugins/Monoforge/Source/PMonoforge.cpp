/*
 * Builds the tile data for a pass, and gives the dialog the same data whether or not a preview is
 * live.
 */
#include "Plugins/Monoforge/Source/PMonoforge.h"

#include <algorithm>

#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"

void PMonoforge::SetupTileData(int imageMode, const Parameters* params, int planes) {
  SetupControlArray(params);
  const tonal::PixelFormat format = tonal::PixelFormatOf(imageMode, planes);
  ZonePosition kept[3];
  // Saved first because the assignment below replaces the whole structure, positions included.
  std::copy(std::begin(tileData->zonePos), std::end(tileData->zonePos), kept);
  *tileData = MakeMonoforgeTileData(imageMode, *params, ctl_array, format.eightBit, format.bytesPerPixel, planes);
  if (!isPreview) std::copy(std::begin(kept), std::end(kept), tileData->zonePos);
}

const TileData* GetTileData(const Parameters* params) {
  const int32_t mode = gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor);
  auto* live = MTilesManager::sInstance ? dynamic_cast<PMonoforge*>(MTilesManager::sInstance->ProxyTileTransformer())
                                        : nullptr;
  // This sets up the live preview's own tile data again, so the call changes the preview as well
  // as answering the caller.
  if (live) {
    live->SetupTileData(mode, params, 3);
    return live->tileData;
  }
  // No dialog open: the same set-up on slots of its own, as a preview would make it.
  int32_t slots[param_rows::kControlSlotCount] = {};
  FillControlSlots(*params, slots);
  const tonal::PixelFormat format = tonal::PixelFormatOf(mode, 3);
  // Shared static storage: the next call without a live preview overwrites what an earlier
  // returned pointer shows.
  PMonoforge::sData = MakeMonoforgeTileData(mode, *params, slots, format.eightBit, format.bytesPerPixel, 3);
  return &PMonoforge::sData;
}

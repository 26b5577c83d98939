// The start of an apply pass that walks the filter rectangle in bands of its own rather than the
// host's tiles.
#pragma once

#include <cstdint>

#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"

// Gives the transformers the filter case and the planes (answered in `planes`) and the first one
// its per-pass record; false, with the result word set, when the host gives no tile size, which
// the tile walk refuses alike.
inline bool StartBandPass(MTilesManager& manager, const Parameters* p, int32_t& planes) {
  const FilterRecord& record = *gFilterRecord;
  if (record.outTileHeight <= 0 || record.outTileWidth <= 0) {
    *gResult = filterBadParameters;
    return false;
  }
  planes = manager.Planes();
  manager.SetGlobals(1, manager.FilterCase(), planes);
  manager.SetupTileData(record.imageMode, p, planes);
  return true;
}

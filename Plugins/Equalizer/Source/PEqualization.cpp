#include "Plugins/Equalizer/Source/PEqualization.h"

#include <new>

#include "Plugins/Equalizer/Source/EqualizationMath.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/ErrorOk.h"

std::vector<uint32_t> PEqualization::table;

void PEqualization::SetupTileData(int imageMode, const Parameters* params, int planes) {
  TonalTransformer::SetupTileData(imageMode, params, planes);
  tileData->table = table.empty() ? nullptr : table.data();
  tileData->tableEntries = table.size();
}

void PEqualization::InitImageStats(ImageStatistics* statistics) {
  // A scan the host cannot serve must not leave the last image's table behind.
  table.clear();
  if (statistics) statistics->scanDone = false;
}

void PEqualization::ScanImage(int width, int height, int planes, void* data, int rowBytes, int imageMode,
                              ImageStatistics*) {
  // The host delivers the planes it was asked for, which in multichannel images can be more than
  // the mode's target planes passed in `planes`.
  if (gFilterRecord && gFilterRecord->inHiPlane >= gFilterRecord->inLoPlane)
    planes = gFilterRecord->inHiPlane - gFilterRecord->inLoPlane + 1;
  table.clear();
  try {
    table.assign(equalizer::TableEntries(imageMode), 0);
  } catch (const std::bad_alloc&) {
    table = {};
    ErrorOk("Histogram memory allocation failed");
    return;
  }
  equalizer::BuildEqualizationTable({width, height, planes, data, rowBytes, imageMode}, table.data(), table.size());
}

void PEqualization::ScanDone(ImageStatistics* statistics) {
  if (statistics) statistics->scanDone = true;
}

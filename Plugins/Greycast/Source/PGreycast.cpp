/*
 * Connects the colour balance scan to the passes: the scandone flag is cleared before a scan, set
 * at its end and tested before an apply starts, while the tile set-up copies the global figures
 * into the pass's own facts.
 */
#include "Plugins/Greycast/Source/PGreycast.h"

#include "PluginsCommon/PluginGlobals.h"

void PGreycast::SetupTileData(int imageMode, const Parameters* params, int planes) {
  TonalTransformer::SetupTileData(imageMode, params, planes);
  tileData->stats = gStats;
}

void PGreycast::InitImageStats(ImageStatistics* statistics) {
  if (statistics) statistics->scandone = false;
}

void PGreycast::ScanImage(int width, int height, int, void* data, int rowBytes, int imageMode,
                          ImageStatistics* statistics) {
  if (statistics) greycast::ScanColourBalance(width, height, data, rowBytes, imageMode, *statistics);
}

void PGreycast::ScanDone(ImageStatistics* statistics) {
  if (statistics) statistics->scandone = true;
}

int32_t GreycastTilesManager::SetupForApply() {
  if (const int32_t result = MScanTilesManager::SetupForApply(); result != 0) return result;
  if (statistics_ && statistics_->scandone) return 0;
  // An unfinished scan may have left no error code; returning noErr would let the apply go on.
  return *gResult != noErr ? int32_t(*gResult) : int32_t(errPlugInHostInsufficient);
}

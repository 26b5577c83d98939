/*
 * Runs the scan once at start-up and stores its statistics before the preview is first refreshed,
 * so that the refresh callback finds them already set.
 */
#include "PluginsCommon/Cocoa/PGUIControllerScan.h"

#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/ProxyBuffer.h"

void PGUIControllerScan::startUp(Parameters*, ImageStatistics* statistics) {
  startingScan();
  DoScan(statistics, true);
  setImageStatistics(statistics);
  endingScan();
  updateProxyItem();
}

void PGUIControllerScan::updateProxyItem(const Parameters* params, bool doTransform) {
  refreshPreview(doTransform, [this, params] { UpdateProxyBufferStatistics(params, imageStatistics()); });
}

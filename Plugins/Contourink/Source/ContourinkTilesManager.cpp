#include "Plugins/Contourink/Source/ContourinkTilesManager.h"

#include <algorithm>

#include "Plugins/Contourink/Source/ContourinkParameters.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

int32_t ContourinkPadding(const Parameters& p) {
  const int32_t width = std::clamp(p.Widt, 1, contourink::kMaxWidth);
  const bool cleaning = p.CLnM >= contourink::kCornerRemoval && p.CLnM <= contourink::kNarrowing;
  return width + (cleaning ? contourink::kCleanUpReach : 0);
}

int32_t MContourinkTilesManager::TilePaddingSize(const Parameters* p) { return p ? ContourinkPadding(*p) : 1; }

void MContourinkTilesManager::TransformPaddedTile(int width, int height, int planes, int left, int right, int top,
                                                  int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                                  int dstRowBytes, int margin) {
  TransformOverlappingSlices(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes,
                             margin, true);
}

void MTBufferTilesManager::TransformProxyBuffer(const Parameters* p) {
  uint8_t *src = nullptr, *dst = nullptr;
  int32_t width = 0, height = 0, planes = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
  MTileTransformer& first = *ProxyTileTransformer();
  char *w1 = nullptr, *w2 = nullptr;
  int32_t wRowBytes = 0;
  if (first.buf1_image && first.buf2_image) first.GetTBuffersXY(x0, y0, w1, w2, wRowBytes);
  SetGlobals(GetScaleFactor(), FilterCase(), gData->proxyPlanes);
  if (!src) return;
  const int32_t rows = gData->proxyHeight;
  const int32_t rowBytes = gData->proxyRowBytes;
  try {
    const bool estimating = EstimatingProcessingTime();
    StartingProxyTransform();
    SetupTileData(gData->proxyMode, p, planes);
    const uint64_t start = estimating ? Microseconds() : 0;
    CopyProxySrcToDest();
    first.TransformTile(width, height, planes, x0, x1, y0, y1, src, dst, reinterpret_cast<uint8_t*>(w1),
                        reinterpret_cast<uint8_t*>(w2), rowBytes, rowBytes, wRowBytes);
    // An empty visible area gives no estimate rather than a division by zero.
    const int32_t seconds = estimating ? EstimatedSeconds(Microseconds() - start, x0, x1, y0, y1) : 0;
    ReportProgress(rows, rows);
    ReportProgress(0, rows);
    EndingProxyTransform(seconds);
  } catch (...) {
    ReportProgress(rows, rows);
    ReportProgress(0, rows);
    EndingProxyTransform(0);
  }
}

#include "PluginsCommon/MNoiseTilesManager.h"

#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/EdgePadSourceBuffer.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

void MNoiseTilesManager::TransformPaddedTile(int width, int height, int planes, int left, int right, int top,
                                             int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                             int dstRowBytes, int overlap) {
  TransformOverlappingSlices(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes,
                             overlap, true);
}

void MNoiseTilesManager::TransformProxyBuffer(const Parameters* p, const ImageStatistics*) {
  const int32_t rows = gData->proxyHeight;
  try {
    const int32_t rowBytes = gData->proxyRowBytes;
    uint8_t *src = nullptr, *dst = nullptr;
    int32_t width = 0, height = 0, planes = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
    MTileTransformer& proxy = *ProxyTileTransformer();
    char *first = nullptr, *second = nullptr;
    int tRowBytes = 0;
    proxy.GetTBuffersXY(x0, y0, first, second, tRowBytes);
    SetGlobals(GetScaleFactor(), FilterCase(), gData->proxyPlanes);
    // No buffers (none could be had at this size): nothing to transform, nothing to report.
    if (!src || !proxy.buf1_image || !proxy.buf2_image) return;
    const bool estimating = EstimatingProcessingTime();
    StartingProxyTransform();
    SetupTileData(gData->proxyMode, p, planes);
    const uint64_t start = estimating ? Microseconds() : 0;
    EdgePadSourceBuffer(PreviewEdgePadding(p));
    CopyProxySrcToDest();
    proxy.TransformTile(width, height, planes, x0, x1, y0, y1, src, dst, reinterpret_cast<uint8_t*>(first),
                        reinterpret_cast<uint8_t*>(second), rowBytes, rowBytes, tRowBytes);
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

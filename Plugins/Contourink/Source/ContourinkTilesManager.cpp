#include "Plugins/Contourink/Source/ContourinkTilesManager.h"

#include <algorithm>
#include <cstring>

#include "Plugins/Contourink/Source/ContourinkParameters.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/MOverlapTilesManager.h"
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
  TransformTileForApply(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes, margin);
}

void MContourinkTilesManager::TransformTileForApply(int width, int height, int planes, int left, int right, int top,
                                                    int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                                    int dstRowBytes, int overlap) {
  // Each band gets its own transformer's work buffers at its own first row.
  auto workOf = [&](MTileTransformer& t, int32_t row, char*& first, char*& second, int& rowBytes) {
    if (t.buf1_image && t.buf2_image) t.GetTBuffersXY(left, row, first, second, rowBytes);
  };
  if (workerCount == 1 || threads.empty()) {
    MTileTransformer& only = *transformers.back();
    char *w1 = nullptr, *w2 = nullptr;
    int wRowBytes = 0;
    workOf(only, top, w1, w2, wRowBytes);
    only.TransformTile(width, height, planes, left, right, top, bottom, src, only.dest_image,
                       reinterpret_cast<uint8_t*>(w1), reinterpret_cast<uint8_t*>(w2), srcRowBytes, dstRowBytes,
                       wRowBytes);
    return;
  }
  const int32_t n = int32_t(threads.size()) + 1;
  const int32_t margin = std::max(overlap, 0);
  auto run = [&](int32_t k, auto&& go) {
    // Never before the tile's first row nor past its last, however wide the overlap.
    const MOverlapTilesManager::Slice s = MOverlapTilesManager::SliceOf(k, n, top, bottom, margin);
    MTileTransformer& t = *transformers[size_t(k)];
    char *w1 = nullptr, *w2 = nullptr;
    int wRowBytes = 0;
    workOf(t, s.first, w1, w2, wRowBytes);
    const ptrdiff_t row = s.first - top;
    go(s, src + row * srcRowBytes, t.dest_image + row * dstRowBytes, reinterpret_cast<uint8_t*>(w1),
       reinterpret_cast<uint8_t*>(w2), wRowBytes);
  };
  RunBandsOnWorkers(
      n - 1,
      [&](int32_t k) {
        run(k, [&](const MOverlapTilesManager::Slice& s, uint8_t* from, uint8_t* to, uint8_t* w1, uint8_t* w2,
                   int wrb) {
          threads[size_t(k)]->DoWorkTBuffers(width, height, planes, left, right, s.first, s.last, from, to, w1, w2,
                                             srcRowBytes, dstRowBytes, wrb);
        });
      },
      [&] {
        run(n - 1, [&](const MOverlapTilesManager::Slice& s, uint8_t* from, uint8_t* to, uint8_t* w1, uint8_t* w2,
                       int wrb) {
          transformers.back()->TransformTile(width, height, planes, left, right, s.first, s.last, from, to, w1, w2,
                                             srcRowBytes, dstRowBytes, wrb);
        });
      });
  // The overlap rows were computed twice; each row comes from the band it belongs to.
  GatherOwnRows(n, bottom - top, dst, dstRowBytes);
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

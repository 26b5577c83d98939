#include "PluginsCommon/MNoiseTilesManager.h"

#include <algorithm>
#include <cstring>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/EdgePadSourceBuffer.h"
#include "PluginsCommon/MOverlapTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

void MNoiseTilesManager::TransformPaddedTile(int width, int height, int planes, int left, int right, int top,
                                             int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                             int dstRowBytes, int overlap) {
  auto buffersAt = [&](MTileTransformer& t, int32_t row, uint8_t*& first, uint8_t*& second, int& rowBytes) {
    char *a = nullptr, *b = nullptr;
    t.GetTBuffersXY(left, row, a, b, rowBytes);
    first = reinterpret_cast<uint8_t*>(a);
    second = reinterpret_cast<uint8_t*>(b);
  };
  if (workerCount == 1 || threads.empty()) {
    MTileTransformer& only = *transformers.back();
    uint8_t *first, *second;
    int tRowBytes = 0;
    buffersAt(only, top, first, second, tRowBytes);
    only.TransformTile(width, height, planes, left, right, top, bottom, src, dst, first, second, srcRowBytes,
                       dstRowBytes, tRowBytes);
    return;
  }
  const int32_t n = int32_t(threads.size()) + 1;
  const int32_t margin = std::max(overlap, 0);
  auto run = [&](int32_t k, auto&& go) {
    MTileTransformer& t = *transformers[size_t(k)];
    const MOverlapTilesManager::Slice s = MOverlapTilesManager::SliceOf(k, n, top, bottom, margin);
    const ptrdiff_t row = s.first - top;
    uint8_t *first, *second;
    int tRowBytes = 0;
    buffersAt(t, s.first, first, second, tRowBytes);
    go(s, src + row * srcRowBytes, t.dest_image + row * dstRowBytes, first, second, tRowBytes);
  };
  for (int32_t k = 0; k + 1 < n; ++k)
    run(k, [&](const MOverlapTilesManager::Slice& s, uint8_t* from, uint8_t* to, uint8_t* first, uint8_t* second,
               int tRowBytes) {
      threads[size_t(k)]->DoWorkTBuffers(width, height, planes, left, right, s.first, s.last, from, to, first, second,
                                         srcRowBytes, dstRowBytes, tRowBytes);
    });
  int32_t failure = 0;
  try {
    run(n - 1, [&](const MOverlapTilesManager::Slice& s, uint8_t* from, uint8_t* to, uint8_t* first, uint8_t* second,
                   int tRowBytes) {
      transformers.back()->TransformTile(width, height, planes, left, right, s.first, s.last, from, to, first, second,
                                         srcRowBytes, dstRowBytes, tRowBytes);
    });
  } catch (...) {
    failure = CurrentExceptionCode();
  }
  // Every slice reports done, failed or not; only after all of them may the buffers be touched.
  for (int32_t k = 0; k + 1 < n; ++k) doneSemaphore->TryAcquire(kDurationForever);
  for (auto& thread : threads)
    if (failure == 0) failure = thread->JobFailure();
  if (failure != 0) throw int(failure);
  const int32_t m = (bottom - top) / n;
  for (int32_t k = 1; k < n; ++k) {
    uint8_t* own = transformers[size_t(k)]->dest_image;
    if (own == dst) continue;
    const ptrdiff_t from = ptrdiff_t(k) * m;
    const ptrdiff_t rows = (k == n - 1 ? bottom - top : (k + 1) * m) - from;
    std::memcpy(dst + from * dstRowBytes, own + from * dstRowBytes, size_t(rows) * size_t(dstRowBytes));
  }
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

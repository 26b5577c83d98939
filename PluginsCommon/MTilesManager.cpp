#include "PluginsCommon/MTilesManager.h"

#include <algorithm>
#include <climits>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

MTilesManager* MTilesManager::sInstance = nullptr;

namespace {

// A code of ours in the 16-bit result word; other answers become -30900.
int16_t AsResultCode(int32_t code) {
  return code < 0 && code >= INT16_MIN ? int16_t(code) : int16_t(errPlugInHostInsufficient);
}

std::unique_ptr<MTileTransformer> NewTransformer(bool isPreview) {
  std::unique_ptr<MTileTransformer> transformer(BuildTileTransformer(isPreview));
  if (!transformer) throw int(memFullErr);
  return transformer;
}

// The area the preview transform works on, as GetProxySrcDestMag gives it.
struct ProxyArea {
  uint8_t* src = nullptr;
  uint8_t* dst = nullptr;
  int32_t width = 0, height = 0, planes = 0, left = 0, right = 0, top = 0, bottom = 0;
};

ProxyArea GetProxyArea() {
  ProxyArea a;
  GetProxySrcDestMag(a.src, a.dst, a.width, a.height, a.planes, a.left, a.right, a.top, a.bottom);
  return a;
}

} // namespace

int32_t EstimatedSeconds(uint64_t elapsedMicroseconds, int left, int right, int top, int bottom) {
  const Rect& filter = gFilterRecord->filterRect;
  const __int128 area = __int128(bottom - top) * (right - left);
  if (area <= 0) return 0;
  const __int128 whole = __int128(filter.bottom - filter.top) * (filter.right - filter.left);
  const __int128 seconds = whole * elapsedMicroseconds / area / 1000000;
  return int32_t(std::min<__int128>(seconds, INT32_MAX));
}

int32_t MTilesManager::WorkerCount(int32_t tileHeight, int32_t processors) {
  const int32_t band = std::max(10, tileHeight / std::max(processors, 1));
  const int32_t count = tileHeight / band;
  return count <= 0 ? 1 : count;
}

MTilesManager::MTilesManager(bool isPreview) : isPreview(isPreview) {
  sInstance = this;
  try {
    if (isPreview) {
      transformers.push_back(NewTransformer(true));
      CallOnFilterStart();
    } else {
      InitForApply();
    }
    if (const int32_t result = AcquireChannelPortProcs(); result != 0) {
      *gResult = AsResultCode(result);
      throw int(result);
    }
    holdsChannelPorts = true;
  } catch (...) {
    // The host must never read a failed construction as success.
    if (*gResult == noErr) *gResult = int16_t(CurrentExceptionCode());
    // Workers are stopped and joined before anything they point at goes.
    ReleaseAll();
    sInstance = nullptr;
    throw;
  }
}

MTilesManager::~MTilesManager() {
  if (!transformers.empty()) {
    try {
      transformers.front()->OnFilterEnd();
    } catch (...) {
    }
  }
  ReleaseAll();
  if (holdsChannelPorts) ReleaseChannelPortProcs();
  if (sInstance == this) sInstance = nullptr;
}

void MTilesManager::StopWorkers() {
  for (auto& thread : threads) {
    thread->stopRequested = true;
    thread->Resume();
  }
  for (auto& thread : threads) thread->WaitUntilDone();
}

void MTilesManager::ReleaseAll() {
  StopWorkers();
  // The first transformer owns the shared buffers and arrays: it goes first and clears the statics.
  for (auto& transformer : transformers) transformer.reset();
  transformers.clear();
  for (auto& thread : threads) thread.reset();
  threads.clear();
  doneSemaphore.reset();
}

void MTilesManager::InitForApply() {
  workerCount = kPluginTraits.applyWithoutWorkers
                    ? 1
                    : WorkerCount(gFilterRecord->outTileHeight, MThread::ProcessorCount());
  for (int32_t i = 0; i < workerCount; ++i) {
    transformers.push_back(NewTransformer(false));
    transformers.back()->transformerIndex = i;
  }
  if (workerCount > 1) {
    doneSemaphore = std::make_unique<MSemaphore>(0, 0);
    for (int32_t k = 0; k < workerCount - 1; ++k) {
      threads.push_back(std::make_unique<MTileThread>(transformers[size_t(k)].get(),
                                                      doneSemaphore.get(),
                                                      kPluginTraits.workersUseTBuffers));
      threads.back()->Run();
    }
  }
  CallOnFilterStart();
}

void MTilesManager::CallOnFilterStart() {
  const int32_t planes = Planes();
  const Rect& filter = gFilterRecord->filterRect;
  try {
    transformers.front()->OnFilterStart(planes, gFilterRecord->imageMode, filter.right - filter.left,
                                        filter.bottom - filter.top, planes, isPreview);
  } catch (...) {
    *gResult = memFullErr;
    throw;
  }
}

void MTilesManager::SetupTileData(int mode, const Parameters* p, int planes) {
  transformers.front()->SetupTileData(mode, p, planes);
}

void MTilesManager::SetGlobals(int scale, int filterCase, int planes) {
  for (auto& transformer : transformers) {
    transformer->scaleX = transformer->scaleY = scale;
    transformer->filterCase = filterCase;
    transformer->planes = planes;
  }
}

void MTilesManager::ResetRandomSeed(unsigned seed) {
  for (auto& transformer : transformers) transformer->ResetRandomSeed(seed);
}

int32_t MTilesManager::TilePaddingSize(const Parameters*) { return 0; }

int32_t MTilesManager::FilterCase() {
  const int32_t filterCase = gFilterRecord->filterCase;
  // Filters take the last plane of a layer with transparency for the transparency; a pass without
  // that plane (the transparency not targeted) is a flat image's, or the last colour goes untreated.
  const bool transparencyPlane =
      isPreview ? gData && gData->hasTransparency : TargetedTransparency() != nullptr;
  if (filterCase < filterCaseEditableTransparencyNoSelection || transparencyPlane) return filterCase;
  const bool selection = filterCase == filterCaseEditableTransparencyWithSelection ||
                         filterCase == filterCaseProtectedTransparencyWithSelection;
  return selection ? filterCaseFlatImageWithSelection : filterCaseFlatImageNoSelection;
}

int32_t MTilesManager::Planes() {
  return GetPlanesSpecial(gFilterRecord->imageMode) + (TargetedTransparency() ? 1 : 0);
}

bool MTilesManager::DoUI() {
  try {
    return DoPluginUI(nullptr);
  } catch (...) {
    return false;
  }
}

int32_t MTilesManager::SetupForApply() {
  const int32_t planes = Planes();
  const int64_t pad = TilePaddingSize(gParams);
  const int64_t rows = int64_t(gFilterRecord->outTileHeight) + 2 * pad;
  const int64_t cols = int64_t(gFilterRecord->outTileWidth) + 2 * pad;
  if (rows > INT32_MAX || cols > INT32_MAX) return memFullErr;
  for (auto& transformer : transformers) {
    if (const int32_t result =
            transformer->InitBuffersForApply(int(rows), int(cols), planes, gFilterRecord->depth,
                                             kPluginTraits.workersUseTBuffers))
      return result;
  }
  return 0;
}

void MTilesManager::Cleanup() {
  if (workerCount != 1) StopWorkers();
}

void MTilesManager::DoTransformImage(const Parameters* p) {
  const FilterRecord& record = *gFilterRecord;
  const int32_t tileHeight = record.outTileHeight;
  const int32_t tileWidth = record.outTileWidth;
  const Rect filter = record.filterRect;
  const int64_t filterWidth = int64_t(filter.right) - filter.left;
  const int64_t filterHeight = int64_t(filter.bottom) - filter.top;
  const int32_t planes = Planes();
  const int32_t depth = record.depth;
  const int32_t bytesPerChannel = depth / 8;
  const int64_t rowBytes = int64_t(planes) * depth / 8 * tileWidth;
  if (tileHeight <= 0 || tileWidth <= 0 || filterWidth > INT32_MAX || filterHeight > INT32_MAX ||
      rowBytes * 8 > INT32_MAX) {
    *gResult = filterBadParameters;
    return;
  }
  const int64_t tilesDown = filterHeight > 0 ? (filterHeight + tileHeight - 1) / tileHeight : 0;
  const int64_t tilesAcross = filterWidth > 0 ? (filterWidth + tileWidth - 1) / tileWidth : 0;
  const int32_t total = int32_t(std::min<int64_t>(tilesDown * tilesAcross, INT32_MAX));
  const int32_t rowBits = int32_t(rowBytes * 8);
  const int32_t pixelBits = planes * depth;
  const int32_t stride = int32_t(rowBytes);
  const int32_t width = int32_t(filterWidth), height = int32_t(filterHeight);

  SetGlobals(1, FilterCase(), planes);
  SetupTileData(record.imageMode, p, planes);
  if (tilesDown == 0 || tilesAcross == 0) return;

  uint8_t* src = MBufferSupport::sSharedsrc_image;
  uint8_t* dst = MBufferSupport::sShareddest_image;
  const ReadChannelDesc* transparency = TargetedTransparency();
  uint8_t* transparencyPlane = transparency ? dst + ptrdiff_t(planes - 1) * bytesPerChannel : nullptr;
  int32_t done = 0;
  for (int64_t ty = 0; ty < tilesDown; ++ty) {
    for (int64_t tx = 0; tx < tilesAcross; ++tx) {
      Rect tile;
      tile.top = int32_t(filter.top + ty * tileHeight);
      tile.left = int32_t(filter.left + tx * tileWidth);
      tile.bottom = int32_t(std::min<int64_t>(int64_t(tile.top) + tileHeight, filter.bottom));
      tile.right = int32_t(std::min<int64_t>(int64_t(tile.left) + tileWidth, filter.right));

      *gResult = FillTileBuffer(tile, src, rowBits, pixelBits, bytesPerChannel);
      if (*gResult != noErr) return;
      for (auto& transformer : transformers) {
        transformer->UpdateBuffers(tile.top, tile.left, tile.bottom, tile.right, stride, stride, depth);
        transformer->CopySourceToDest();
        transformer->ResetConvolution();
        transformer->TransformTilePreFlight(width, height, planes, tile.left, tile.right, tile.top,
                                            tile.bottom, src, dst, stride, stride);
      }
      TransformTileForApply(width, height, planes, tile.left, tile.right, tile.top, tile.bottom, src,
                            dst, stride, stride);
      WriteTileBuffer(tile, dst, rowBits, pixelBits, bytesPerChannel);
      if (transparency) WriteLayerData(transparency, transparencyPlane, tile, rowBits, pixelBits);
      if (*gResult != noErr) return;

      ++done;
      if (record.progressProc) record.progressProc(done, total);
      if (record.abortProc && record.abortProc()) {
        *gResult = userCanceledErr;
        return;
      }
    }
  }
}

void MTilesManager::TransformTileForProxy(int width, int height, int planes, int left, int right,
                                          int top, int bottom, uint8_t* src, uint8_t* dst,
                                          int srcRowBytes, int dstRowBytes) {
  transformers.front()->TransformTile(width, height, planes, left, right, top, bottom, src, dst,
                                      srcRowBytes, dstRowBytes);
}

void MTilesManager::TransformTileForApply(int width, int height, int planes, int left, int right,
                                          int top, int bottom, uint8_t* src, uint8_t* dst,
                                          int srcRowBytes, int dstRowBytes) {
  if (workerCount == 1) {
    transformers.back()->TransformTile(width, height, planes, left, right, top, bottom, src, dst,
                                       srcRowBytes, dstRowBytes);
    return;
  }
  const int workers = int(threads.size());
  const int band = (bottom - top) / (workers + 1);
  for (int k = 0; k < workers; ++k) {
    const ptrdiff_t firstRow = ptrdiff_t(k) * band;
    threads[size_t(k)]->DoWork(width, height, planes, left, right, top + k * band,
                               top + (k + 1) * band, src + firstRow * srcRowBytes,
                               dst + firstRow * dstRowBytes, srcRowBytes, dstRowBytes);
  }
  const ptrdiff_t ownRow = ptrdiff_t(workers) * band;
  int32_t failure = 0;
  try {
    transformers.back()->TransformTile(width, height, planes, left, right, top + workers * band,
                                       bottom, src + ownRow * srcRowBytes, dst + ownRow * dstRowBytes,
                                       srcRowBytes, dstRowBytes);
  } catch (...) {
    failure = CurrentExceptionCode();
  }
  // Every band reports done, failed or not; only after all of them may the buffers be touched.
  for (int k = 0; k < workers; ++k) doneSemaphore->TryAcquire(kDurationForever);
  for (auto& thread : threads)
    if (failure == 0) failure = thread->JobFailure();
  if (failure != 0) throw int(failure);
}

void MTilesManager::TransformProxyBuffer(const Parameters* p) {
  const ProxyArea a = GetProxyArea();
  const int32_t rowBytes = gData->proxyRowBytes;
  const int32_t rows = gData->proxyHeight;
  try {
    SetGlobals(GetScaleFactor(), FilterCase(), gData->proxyPlanes);
    const bool estimating = EstimatingProcessingTime();
    StartingProxyTransform();
    SetupTileData(gData->proxyMode, p, a.planes);
    const uint64_t start = estimating ? Microseconds() : 0;
    CopyProxySrcToDest();
    for (auto& transformer : transformers) transformer->ResetConvolution();
    MTileTransformer& first = *transformers.front();
    first.TransformTilePreFlight(a.width, a.height, a.planes, a.left, a.right, a.top, a.bottom, a.src,
                                 a.dst, rowBytes, rowBytes);
    first.TransformTile(a.width, a.height, a.planes, a.left, a.right, a.top, a.bottom, a.src, a.dst,
                        rowBytes, rowBytes);
    const int32_t seconds =
        estimating ? EstimatedSeconds(Microseconds() - start, a.left, a.right, a.top, a.bottom) : 0;
    ReportProgress(rows, rows);
    ReportProgress(0, rows);
    EndingProxyTransform(seconds);
  } catch (...) {
    ReportProgress(rows, rows);
    ReportProgress(0, rows);
    EndingProxyTransform(0);
  }
}

void MTilesManager::TransformProxyBuffer(const Parameters*, const ImageStatistics*) {}

void MTilesManager::PointerEvent(bool inside) {
  try {
    ProxyArea a = GetProxyArea();
    SetGlobals(GetScaleFactor(), FilterCase(), gData->proxyPlanes);
    SetupTileData(gData->proxyMode, gParams, a.planes);
    if (!inside) a.left = a.right = a.top = a.bottom = -1;
    const int32_t rowBytes = gData->proxyRowBytes;
    transformers.front()->OnCtl(a.width, a.height, a.planes, a.left, a.right, a.top, a.bottom, a.src,
                                a.dst, rowBytes, rowBytes);
  } catch (...) {
  }
}

void MTilesManager::MouseEnteredProxy() { PointerEvent(true); }
void MTilesManager::MouseMovedInProxy() { PointerEvent(true); }
void MTilesManager::MouseExitedProxy() { PointerEvent(false); }

bool DoUI() {
  std::unique_ptr<MTilesManager> manager(BuildTilesManager(true));
  return manager && manager->DoUI();
}

void DoFilter() {
  std::unique_ptr<MTilesManager> manager(BuildTilesManager(false));
  if (!manager) {
    *gResult = memFullErr;
    return;
  }
  if (const int32_t error = manager->SetupForApply(); error != 0) {
    ReportError(17000, 1, int32_t(0xdeadbeef));
    // The host must not take an image left unchanged for a success.
    if (*gResult == noErr) *gResult = AsResultCode(error);
  } else {
    try {
      manager->DoTransformImage(gParams);
    } catch (...) {
      if (*gResult == noErr) *gResult = int16_t(CurrentExceptionCode());
    }
  }
  manager->Cleanup();
}

void TransformProxyBuffer(const Parameters* p) {
  if (MTilesManager::sInstance) MTilesManager::sInstance->TransformProxyBuffer(p);
}

void TransformProxyBufferStatistics(const Parameters* p, const ImageStatistics* statistics) {
  if (MTilesManager::sInstance) MTilesManager::sInstance->TransformProxyBuffer(p, statistics);
}

void InitBuffers(int rows, int cols, int planes, int depth) {
  if (MTilesManager::sInstance)
    MTilesManager::sInstance->ProxyTileTransformer()->InitBuffers(rows, cols, planes, depth);
}

void MouseEnteredProxy() {
  if (MTilesManager::sInstance) MTilesManager::sInstance->MouseEnteredProxy();
}
void MouseMovedInProxy() {
  if (MTilesManager::sInstance) MTilesManager::sInstance->MouseMovedInProxy();
}
void MouseExitedProxy() {
  if (MTilesManager::sInstance) MTilesManager::sInstance->MouseExitedProxy();
}

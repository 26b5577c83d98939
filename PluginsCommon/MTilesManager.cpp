#include "PluginsCommon/MTilesManager.h"

#include <algorithm>
#include <atomic>
#include <vector>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/EdgePadSourceBuffer.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"
#include "PluginsCommon/RectUtils.h"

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

MTilesManager::MTilesManager(bool isPreview, Workers workers) : isPreview(isPreview) {
  sInstance = this;
  try {
    if (isPreview) {
      transformers.push_back(NewTransformer(true));
      CallOnFilterStart();
    } else {
      InitForApply(workers);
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

void MTilesManager::InitForApply(Workers workers) {
  const int32_t processors = MThread::ProcessorCount();
  workerCount = kPluginTraits.applyWithoutWorkers      ? 1
                : workers == Workers::perProcessor ? std::max(processors, 1)
                                                   : WorkerCount(gFilterRecord->outTileHeight, processors);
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
  if (!filtercase::HasTransparencyPlane(filterCase) || transparencyPlane) return filterCase;
  return filtercase::FlatCaseOf(filterCase);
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

bool MTilesManager::BandsRunThrough(const Parameters* p) {
  return workerCount > 1 && threads.size() + 1 == transformers.size() &&
         !kPluginTraits.bandsNeedWholeTile && !kPluginTraits.workersUseTBuffers &&
         TilePaddingSize(p) == 0;
}

namespace {

// The tiles of one apply pass, row-major, and the layout of the tile buffers.
struct TileWalk {
  Rect filter;
  int32_t tileWidth = 0, tileHeight = 0;
  int64_t across = 0, down = 0;
  int32_t width = 0, height = 0, planes = 0, depth = 0, bytesPerChannel = 0;
  int32_t stride = 0, rowBits = 0, pixelBits = 0, total = 0;
  bool relative = false; // transformers see tiles measured from the filter rectangle's corner

  // Where the transformers see a tile: the document's place or the place inside the filter.
  Rect Seen(Rect tile) const {
    if (relative) OffsetRect(tile, -filter.left, -filter.top);
    return tile;
  }

  Rect Tile(int64_t index) const {
    const int64_t ty = index / across, tx = index % across;
    Rect tile;
    tile.top = int32_t(filter.top + ty * tileHeight);
    tile.left = int32_t(filter.left + tx * tileWidth);
    tile.bottom = int32_t(std::min<int64_t>(int64_t(tile.top) + tileHeight, filter.bottom));
    tile.right = int32_t(std::min<int64_t>(int64_t(tile.left) + tileWidth, filter.right));
    return tile;
  }
  int64_t Count() const { return across * down; }
};

// The host writes each tile back in place, so the margins of a padded read would find the tiles
// before it (the rows above, the tiles to the left) already transformed. The store keeps the
// original pixels those margins need, taken from each tile's own area as it is read: a ring of
// the current tile row and the `pad` rows above it over the filter's width, from which every
// later read gets its left and upper margins back, whatever the margin's size against the tile.
// A full-width band walk is the same with one tile per row.
class OriginalStore {
public:
  // `rowsHeld`: the tile row and the margin's rows above it (tile height + pad), or for a walk
  // with one tile per row the margin's rows alone.
  OriginalStore(const Rect& filter, int64_t rowsHeld, int64_t pad, int64_t pixelBytes)
      : pad_(std::max<int64_t>(pad, 0)), pixelBytes_(pixelBytes), filter_(filter),
        rowBytes_((int64_t(filter.right) - filter.left) * pixelBytes), slots_(std::max<int64_t>(rowsHeld, 1)) {
    if (pad_ > 0) rows_.resize(size_t(slots_ * rowBytes_));
  }

  // After the padded read of `tile` into `buffer` (which holds `padded`): the margins earlier
  // write-backs changed get their original pixels, and the tile's own pixels that later margins
  // reach are kept.
  void Update(const Rect& tile, const Rect& padded, uint8_t* buffer, ptrdiff_t stride) {
    if (pad_ == 0) return;
    auto at = [&](int64_t x, int64_t y) {
      return buffer + (y - padded.top) * stride + (x - padded.left) * pixelBytes_;
    };
    // Rows above: every tile there is written.
    for (int64_t y = padded.top; y < tile.top; ++y)
      Copy(at(padded.left, y), Row(y, padded.left), padded.left, padded.right);
    // Left of the tile in its own rows: the tiles before it in its tile row (the rows below it are
    // not written yet).
    for (int64_t y = tile.top; y < tile.bottom && padded.left < tile.left; ++y)
      Copy(at(padded.left, y), Row(y, padded.left), padded.left, tile.left);
    // Kept: the last `pad` rows whole, and the last `pad` columns of the rows above them.
    const int64_t fromRow = std::max<int64_t>(tile.top, int64_t(tile.bottom) - pad_);
    const int64_t fromColumn = std::max<int64_t>(tile.left, int64_t(tile.right) - pad_);
    for (int64_t y = tile.top; y < tile.bottom; ++y) {
      const int64_t x = y >= fromRow ? tile.left : fromColumn;
      Copy(Row(y, x), at(x, y), x, tile.right);
    }
  }

private:
  uint8_t* Row(int64_t y, int64_t x) {
    return rows_.data() + ((y - filter_.top) % slots_) * rowBytes_ + (x - filter_.left) * pixelBytes_;
  }
  void Copy(uint8_t* to, const uint8_t* from, int64_t left, int64_t right) const {
    if (right > left) std::memcpy(to, from, size_t((right - left) * pixelBytes_));
  }

  int64_t pad_, pixelBytes_;
  Rect filter_;
  int64_t rowBytes_, slots_;
  std::vector<uint8_t> rows_;
};

} // namespace

// The through form: band b of every tile is the same rows of the tile buffers as long as the tile
// height stays, so a band reuses its rows without waiting for the others; only where the height
// changes (the last tile row) does every band first finish the tile before.
class MTilesManager::BandPass final : public MBandJob {
public:
  BandPass(MTilesManager& manager, const TileWalk& walk, uint8_t* src, uint8_t* dst)
      : manager_(manager), walk_(walk), src_(src), dst_(dst), bands_(manager.transformers.size()),
        pending_(int64_t(bands_.size())) {
    const MTileTransformer& first = *manager.transformers.front();
    // The whole-tile form's CopySourceToDest copies only on the transformer that owns the buffer.
    copies_ = first.own_dest && src && dst;
    transparency_ = TargetedTransparency();
  }

  // The calling thread: hands out the worker bands, runs the last band itself, reports each tile
  // once every band has written it, polls for cancel, and waits for every worker before it answers.
  void Run() {
    const int own = int(bands_.size()) - 1;
    for (int k = 0; k < own; ++k) manager_.threads[size_t(k)]->DoBandJob(this, k);
    bool cancelled = false;
    const FilterRecord& record = *gFilterRecord;
    for (int64_t t = 0; t < walk_.Count(); ++t) {
      if (!Ended(own)) RunStep(own, *manager_.transformers.back(), t);
      if (!WaitUntilWritten(t + 1)) break;
      const int32_t done = int32_t(std::min<int64_t>(t + 1, INT32_MAX));
      if (record.progressProc) record.progressProc(done, walk_.total);
      if (record.abortProc && record.abortProc()) {
        cancelled = true;
        break;
      }
      std::lock_guard lock(mutex_);
      polled_ = t + 1;
      int64_t pending = 0;
      for (const Band& band : bands_) pending += band.ended ? 0 : 1;
      pending_ = pending;
      gate_.notify_all();
    }
    StopAt(polled_); // after a cancel or a failure, no band goes past the last reported tile
    for (int k = 0; k < own; ++k) manager_.doneSemaphore->TryAcquire(kDurationForever);
    if (cancelled) {
      *gResult = userCanceledErr;
      return;
    }
    // The failure of the earliest tile, the first band's among equals, is the pass's answer.
    const Band* failed = nullptr;
    for (const Band& band : bands_)
      if (band.failedTile >= 0 && (!failed || band.failedTile < failed->failedTile)) failed = &band;
    if (!failed) return;
    if (failed->result != noErr) {
      *gResult = failed->result;
      return;
    }
    throw int(failed->failure);
  }

  void RunBand(int band, MTileTransformer* transformer) override {
    for (int64_t t = 0; t < walk_.Count() && !Ended(band); ++t) RunStep(band, *transformer, t);
    End(band);
  }

private:
  // Waits awake for a condition that comes within microseconds, as when every band's share of a
  // tile is small, which spares a sleep and a wake-up per tile; where the waits turn out longer
  // than the spin, it shortens, so a thread that will sleep anyway wastes little.
  class AdaptiveSpin {
  public:
    template <class Ready>
    void Until(Ready ready) {
      for (int round = 0; round < rounds_; ++round) {
        if (ready()) {
          rounds_ = std::min(rounds_ * 2, kMostRounds);
          return;
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
      }
      rounds_ = std::max(rounds_ / 2, kFewestRounds);
    }

  private:
    static constexpr int kFewestRounds = 16, kMostRounds = 4096;
    int rounds_ = 256;
  };

  struct Band {
    AdaptiveSpin spin;
    int16_t result = noErr; // the band's own result word for its transfers
    int32_t failure = 0;    // what its transformer threw
    int64_t failedTile = -1;
    int64_t written = 0; // tiles whose rows this band has written
    bool ended = false;
  };

  void RunStep(int band, MTileTransformer& transformer, int64_t t) {
    try {
      if (!Step(band, transformer, t)) End(band);
    } catch (...) {
      Fail(band, t, CurrentExceptionCode());
    }
  }

  // Reads, copies, transforms and writes this band's rows of tile t; false when the pass stopped.
  bool Step(int band, MTileTransformer& transformer, int64_t t) {
    const Rect tile = walk_.Tile(t);
    const int32_t rows = tile.bottom - tile.top;
    const int32_t bandRows = rows / int32_t(bands_.size());
    const int32_t first = band * bandRows;
    const int32_t last = band == int(bands_.size()) - 1 ? rows : first + bandRows;
    if (t > 0 && rows != walk_.Tile(t - 1).bottom - walk_.Tile(t - 1).top && !WaitForGate(band, t))
      return false;
    const Rect mine{tile.top + first, tile.left, tile.top + last, tile.right};
    const ptrdiff_t offset = ptrdiff_t(first) * walk_.stride;
    uint8_t* src = src_ + offset;
    uint8_t* dst = dst_ + offset;
    int16_t& result = bands_[size_t(band)].result;
    const bool moves = last > first;
    if (moves &&
        FillTileBuffer(mine, src, walk_.rowBits, walk_.pixelBits, walk_.bytesPerChannel, &result) != noErr)
      return Fail(band, t, 0);
    const Rect seen = walk_.Seen(tile);
    transformer.UpdateBuffers(seen.top, seen.left, seen.bottom, seen.right, walk_.stride, walk_.stride,
                              walk_.depth);
    if (copies_ && moves) std::memcpy(dst, src, size_t(last - first) * size_t(walk_.stride));
    if (!walk_.relative) {
      transformer.ResetConvolution();
      transformer.TransformTilePreFlight(walk_.width, walk_.height, walk_.planes, seen.left,
                                         seen.right, seen.top, seen.bottom, src_, dst_, walk_.stride,
                                         walk_.stride);
    }
    transformer.TransformTile(walk_.width, walk_.height, walk_.planes, seen.left, seen.right,
                              seen.top + first, seen.top + last, src, dst, walk_.stride, walk_.stride);
    // A cancel after tile t - 1 must find nothing of tile t written.
    if (!WaitForGate(band, t)) return false;
    if (moves) {
      WriteTileBuffer(mine, dst, walk_.rowBits, walk_.pixelBits, walk_.bytesPerChannel, &result);
      if (transparency_)
        WriteLayerData(transparency_, dst + ptrdiff_t(walk_.planes - 1) * walk_.bytesPerChannel, mine,
                       walk_.rowBits, walk_.pixelBits, &result);
      if (result != noErr) return Fail(band, t, 0);
    }
    std::lock_guard lock(mutex_);
    bands_[size_t(band)].written = t + 1;
    // Every band writes tile t while polled_ is t, so one count of the bands still to write it
    // lets the calling thread sleep until the last one.
    if (--pending_ == 0) tileWritten_.notify_one();
    return true;
  }

  // Waits until the calling thread has reported every tile before t, which also means every band
  // is done with its rows of them; false when the pass stops before t.
  bool WaitForGate(int band, int64_t t) {
    bands_[size_t(band)].spin.Until(
        [&] { return t >= stopAt_.load(std::memory_order_relaxed) || polled_.load(std::memory_order_relaxed) >= t; });
    std::unique_lock lock(mutex_);
    gate_.wait(lock, [&] { return t >= stopAt_ || polled_ >= t; });
    return t < stopAt_;
  }

  void StopAt(int64_t t) {
    std::lock_guard lock(mutex_);
    stopAt_ = std::min(stopAt_.load(), t);
    gate_.notify_all();
  }

  // The calling thread's wait for a whole tile; false when a band ended without writing it.
  bool WaitUntilWritten(int64_t tiles) {
    callerSpin_.Until([&] { return pending_.load(std::memory_order_relaxed) == 0; });
    std::unique_lock lock(mutex_);
    tileWritten_.wait(lock, [&] { return pending_ == 0; });
    for (const Band& band : bands_)
      if (band.written < tiles) return false;
    return true;
  }

  // Under the lock: a band that ends without having written the current tile no longer holds the
  // calling thread up.
  void MarkEnded(Band& band) {
    if (band.ended) return;
    band.ended = true;
    if (band.written <= polled_ && --pending_ == 0) tileWritten_.notify_one();
  }

  bool Ended(int band) {
    std::lock_guard lock(mutex_);
    return bands_[size_t(band)].ended;
  }

  void End(int band) {
    std::lock_guard lock(mutex_);
    MarkEnded(bands_[size_t(band)]);
  }

  bool Fail(int band, int64_t t, int32_t failure) {
    std::lock_guard lock(mutex_);
    Band& b = bands_[size_t(band)];
    b.failure = failure;
    b.failedTile = t;
    MarkEnded(b);
    // The tiles before t still go through, so that the pass ends as the whole-tile form does.
    stopAt_ = std::min(stopAt_.load(), t);
    gate_.notify_all();
    return false;
  }

  MTilesManager& manager_;
  const TileWalk& walk_;
  uint8_t* src_;
  uint8_t* dst_;
  bool copies_ = false;
  const ReadChannelDesc* transparency_ = nullptr;
  std::mutex mutex_;
  std::condition_variable gate_;        // polled_ or stopAt_ moved
  std::condition_variable tileWritten_; // pending_ reached 0
  std::vector<Band> bands_;
  // Changed under the mutex; read without it only while spinning.
  AdaptiveSpin callerSpin_;
  std::atomic<int64_t> polled_ = 0;  // tiles the calling thread reported without a cancel
  std::atomic<int64_t> pending_ = 0; // bands that have neither written tile polled_ nor ended
  std::atomic<int64_t> stopAt_ = INT64_MAX; // no band starts or writes this tile or a later one
};

void MTilesManager::DoTransformImage(const Parameters* p) { RunApplyPass(p, TileFrame::document); }

void MTilesManager::RunApplyPass(const Parameters* p, TileFrame frame) {
  const FilterRecord& record = *gFilterRecord;
  TileWalk walk;
  walk.relative = frame == TileFrame::filterRelative;
  walk.tileHeight = record.outTileHeight;
  walk.tileWidth = record.outTileWidth;
  walk.filter = record.filterRect;
  const int64_t filterWidth = int64_t(walk.filter.right) - walk.filter.left;
  const int64_t filterHeight = int64_t(walk.filter.bottom) - walk.filter.top;
  walk.planes = Planes();
  walk.depth = record.depth;
  walk.bytesPerChannel = walk.depth / 8;
  // A padded tile is read with its margin, transformed whole and written back without it.
  const int64_t pad = std::max<int64_t>(TilePaddingSize(p), 0);
  const int64_t rowBytes = int64_t(walk.planes) * walk.depth / 8 * (walk.tileWidth + 2 * pad);
  if (walk.tileHeight <= 0 || walk.tileWidth <= 0 || filterWidth > INT32_MAX ||
      filterHeight > INT32_MAX || rowBytes * 8 > INT32_MAX) {
    *gResult = filterBadParameters;
    return;
  }
  walk.down = filterHeight > 0 ? (filterHeight + walk.tileHeight - 1) / walk.tileHeight : 0;
  walk.across = filterWidth > 0 ? (filterWidth + walk.tileWidth - 1) / walk.tileWidth : 0;
  walk.total = int32_t(std::min<int64_t>(walk.down * walk.across, INT32_MAX));
  walk.rowBits = int32_t(rowBytes * 8);
  walk.pixelBits = walk.planes * walk.depth;
  walk.stride = int32_t(rowBytes);
  walk.width = int32_t(filterWidth);
  walk.height = int32_t(filterHeight);
  const int32_t planes = walk.planes, stride = walk.stride, width = walk.width, height = walk.height;

  SetGlobals(1, FilterCase(), planes);
  SetupTileData(record.imageMode, p, planes);
  if (walk.down == 0 || walk.across == 0) return;

  uint8_t* src = MBufferSupport::sSharedsrc_image;
  uint8_t* dst = MBufferSupport::sShareddest_image;
  if (BandsRunThrough(p)) {
    if (*gResult != noErr) return;
    BandPass(*this, walk, src, dst).Run();
    return;
  }
  const ReadChannelDesc* transparency = TargetedTransparency();
  uint8_t* transparencyPlane =
      transparency ? dst + ptrdiff_t(planes - 1) * walk.bytesPerChannel : nullptr;
  OriginalStore originals(walk.filter, walk.tileHeight + pad, pad, walk.pixelBits / 8);
  for (int64_t t = 0; t < walk.Count(); ++t) {
    const Rect tile = walk.Tile(t);
    Rect padded = tile;
    padded.top = int32_t(std::max<int64_t>(tile.top - pad, walk.filter.top));
    padded.left = int32_t(std::max<int64_t>(tile.left - pad, walk.filter.left));
    padded.bottom = int32_t(std::min<int64_t>(tile.bottom + pad, walk.filter.bottom));
    padded.right = int32_t(std::min<int64_t>(tile.right + pad, walk.filter.right));
    const ptrdiff_t inner = ptrdiff_t(tile.top - padded.top) * stride +
                            ptrdiff_t(tile.left - padded.left) * (walk.pixelBits / 8);
    *gResult = FillTileBuffer(padded, src, walk.rowBits, walk.pixelBits, walk.bytesPerChannel);
    if (*gResult != noErr) return;
    originals.Update(tile, padded, src, stride);
    const Rect seen = walk.Seen(padded);
    for (auto& transformer : transformers) {
      transformer->UpdateBuffers(seen.top, seen.left, seen.bottom, seen.right, stride, stride,
                                 walk.depth);
      transformer->CopySourceToDest();
      if (walk.relative) continue;
      transformer->ResetConvolution();
      transformer->TransformTilePreFlight(width, height, planes, seen.left, seen.right, seen.top,
                                          seen.bottom, src, dst, stride, stride);
    }
    TransformPaddedTile(width, height, planes, seen.left, seen.right, seen.top, seen.bottom, src, dst,
                        stride, stride, int32_t(pad));
    WriteTileBuffer(tile, dst + inner, walk.rowBits, walk.pixelBits, walk.bytesPerChannel);
    if (transparency)
      WriteLayerData(transparency, transparencyPlane + inner, tile, walk.rowBits, walk.pixelBits);
    if (*gResult != noErr) return;

    const int32_t done = int32_t(std::min<int64_t>(t + 1, INT32_MAX));
    if (record.progressProc) record.progressProc(done, walk.total);
    if (record.abortProc && record.abortProc()) {
      *gResult = userCanceledErr;
      return;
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
  const ptrdiff_t ownRow = ptrdiff_t(workers) * band;
  RunBandsOnWorkers(
      workers,
      [&](int k) {
        const ptrdiff_t firstRow = ptrdiff_t(k) * band;
        threads[size_t(k)]->DoWork(width, height, planes, left, right, top + k * band, top + (k + 1) * band,
                                   src + firstRow * srcRowBytes, dst + firstRow * dstRowBytes, srcRowBytes,
                                   dstRowBytes);
      },
      [&] {
        transformers.back()->TransformTile(width, height, planes, left, right, top + workers * band, bottom,
                                           src + ownRow * srcRowBytes, dst + ownRow * dstRowBytes, srcRowBytes,
                                           dstRowBytes);
      });
}

MTilesManager::FullWidthBand MTilesManager::FullWidthBandOf(int32_t i, int32_t top, int32_t bottom, int32_t bandRows,
                                                            int32_t padding) {
  FullWidthBand band;
  band.top = top + bandRows * i;
  band.bottom = std::min(band.top + bandRows, bottom);
  band.paddedTop = std::max(band.top - padding, top);
  band.paddedBottom = std::min(band.bottom + padding, bottom);
  return band;
}

namespace {

// A part of the pass's work per transformer, run on the workers through the band-job hand-off.
class PartJob final : public MBandJob {
public:
  PartJob(const MTilesManager::Part& part, int32_t parts) : part_(part), parts_(parts) {}
  void RunBand(int band, MTileTransformer* transformer) override { part_(band, parts_, *transformer); }

private:
  const MTilesManager::Part& part_;
  int32_t parts_;
};

} // namespace

int32_t MTilesManager::PartCount() const {
  return threads.empty() || threads.size() + 1 != transformers.size() ? 1 : int32_t(transformers.size());
}

void MTilesManager::RunParts(const Part& part) {
  if (PartCount() == 1) {
    part(0, 1, *transformers.back());
    return;
  }
  const int32_t parts = int32_t(transformers.size());
  PartJob job(part, parts);
  RunBandsOnWorkers(
      parts - 1, [&](int32_t k) { threads[size_t(k)]->DoBandJob(&job, k); },
      [&] { part(parts - 1, parts, *transformers.back()); });
}

int32_t MTilesManager::SetupFullWidthBuffers(int32_t rows) {
  const Rect& filter = gFilterRecord->filterRect;
  const int32_t width = filter.right - filter.left, height = filter.bottom - filter.top;
  rows = std::clamp(rows, 1, std::max(height, 1));
  for (auto& transformer : transformers)
    if (const int32_t result =
            transformer->InitBuffersForApply(rows, std::max(width, 1), Planes(), gFilterRecord->depth, false))
      return result;
  return 0;
}

namespace {

// The full-width rows of the filter rectangle between the host and a band's buffers, rows
// `rowBytes` apart (the filter rectangle's width unless told), each call with a result word of its
// own.
struct BandRows {
  Rect filter;
  int32_t planes = 0, bitsPerPixel = 0, pixelBytes = 0, rowBytes = 0, bytesPerChannel = 0;
  const ReadChannelDesc* transparency = nullptr;

  BandRows(const Rect& filter, int32_t planes, int32_t depth)
      : BandRows(filter, planes, depth, planes * depth / 8 * (filter.right - filter.left)) {}
  BandRows(const Rect& filter, int32_t planes, int32_t depth, int32_t rowBytes)
      : filter(filter), planes(planes), bitsPerPixel(planes * depth), pixelBytes(bitsPerPixel / 8),
        rowBytes(rowBytes), bytesPerChannel(depth / 8), transparency(TargetedTransparency()) {}

  // Part k of n's share (SliceOf) of rows [top, bottom); `at` is the buffer's row `top`.
  void Read(int32_t k, int32_t n, int32_t top, int32_t bottom, uint8_t* at, int16_t& result) const {
    const MTilesManager::Slice s = MTilesManager::SliceOf(k, n, top, bottom, 0);
    if (s.last > s.first)
      FillTileBuffer(Rect{s.first, filter.left, s.last, filter.right}, at + ptrdiff_t(s.first - top) * rowBytes,
                     rowBytes * 8, bitsPerPixel, bytesPerChannel, &result);
  }
  // `rows` in the host's coordinates, `at` its top-left pixel in the buffer.
  void Write(const Rect& rows, uint8_t* at, int16_t& result) const {
    if (rows.bottom > rows.top &&
        WriteTileBuffer(rows, at, rowBytes * 8, bitsPerPixel, bytesPerChannel, &result) == noErr && transparency)
      WriteLayerData(transparency, at + ptrdiff_t(planes - 1) * bytesPerChannel, rows, rowBytes * 8, bitsPerPixel,
                     &result);
  }
};

int16_t FirstError(const std::vector<int16_t>& results) {
  for (const int16_t r : results)
    if (r != noErr) return r;
  return int16_t(noErr);
}

// The result word of a walk that ended on an exception.
void EndOnException() {
  const int32_t code = CurrentExceptionCode();
  *gResult = int16_t(code != 0 ? code : -108);
}

// Progress after `done` of `total` units, then the cancel poll; false on a cancel.
bool ReportUnit(int64_t done, int32_t total) {
  const FilterRecord& record = *gFilterRecord;
  if (record.progressProc) record.progressProc(int32_t(std::min<int64_t>(done, INT32_MAX)), total);
  if (record.abortProc && record.abortProc()) {
    *gResult = userCanceledErr;
    return false;
  }
  return true;
}

} // namespace

int32_t MTilesManager::FullWidthBandsToWalk(int32_t bandRows) {
  const Rect& filter = gFilterRecord->filterRect;
  if (filter.right - filter.left <= 0) {
    *gResult = -30100;
    return -1;
  }
  return FullWidthBandCount(filter.bottom - filter.top, bandRows);
}

int16_t MTilesManager::ReadFullWidthRows(int32_t top, int32_t bottom, uint8_t* into, ptrdiff_t rowBytes,
                                         bool shared) {
  const FilterRecord& record = *gFilterRecord;
  const BandRows io(record.filterRect, Planes(), record.depth, int32_t(rowBytes));
  std::vector<int16_t> results(shared ? size_t(PartCount()) : 1, int16_t(noErr));
  if (shared)
    RunParts([&](int32_t k, int32_t n, MTileTransformer&) { io.Read(k, n, top, bottom, into, results[size_t(k)]); });
  else
    io.Read(0, 1, top, bottom, into, results.front());
  return FirstError(results);
}

void MTilesManager::WalkFullWidthBands(int32_t bandRows, int32_t padding, const BandTransform& transform,
                                       const BandUnits& units) {
  const FilterRecord& record = *gFilterRecord;
  const Rect filter = record.filterRect;
  const int32_t bands = FullWidthBandsToWalk(bandRows);
  if (bands < 0) return;
  const BandRows io(filter, Planes(), record.depth);
  const int32_t pixelBytes = io.pixelBytes, rowBytes = io.rowBytes;
  uint8_t* src = MBufferSupport::sSharedsrc_image;
  uint8_t* dst = MBufferSupport::sShareddest_image;
  if (bands > 0 && (!src || !dst)) {
    *gResult = memFullErr; // no buffers were set up
    return;
  }
  // The rows above a band come from the store: the bands before it are written back by then.
  OriginalStore originals(filter, padding, padding, pixelBytes);
  auto bandOf = [&](int32_t i) { return FullWidthBandOf(i, filter.top, filter.bottom, bandRows, padding); };
  auto unitsOf = [&](const FullWidthBand& band, std::vector<Rect>& out) {
    out.clear();
    if (units) units(band, out);
    if (out.empty()) out.push_back(Rect{band.top, filter.left, band.bottom, filter.right});
  };
  std::vector<Rect> writing; // the units of the band read last
  int64_t unitCount = 0;
  for (int32_t i = 0; i < bands; ++i) {
    unitsOf(bandOf(i), writing);
    unitCount += int64_t(writing.size());
  }
  const int32_t total = int32_t(std::min<int64_t>(unitCount, INT32_MAX));
  // Each part moves its share of the rows, with a result word of its own: the writes of one unit
  // and, with the first, the reads of the next band (the rows below the unit's band).
  std::vector<int16_t> written(transformers.size()), read(transformers.size());
  auto move = [&](const FullWidthBand* from, const Rect* unit, const FullWidthBand* next) {
    std::fill(written.begin(), written.end(), int16_t(noErr));
    // The next band's read, with the band's first unit, answers after the band's last unit.
    if (next) std::fill(read.begin(), read.end(), int16_t(noErr));
    const Part part = [&](int32_t k, int32_t n, MTileTransformer&) {
      if (unit) {
        const Slice s = SliceOf(k, n, unit->top, unit->bottom, 0);
        io.Write(Rect{s.first, unit->left, s.last, unit->right},
                 dst + ptrdiff_t(s.first - from->paddedTop) * rowBytes + ptrdiff_t(unit->left - filter.left) * pixelBytes,
                 written[size_t(k)]);
      }
      if (next)
        io.Read(k, n, next->top, next->paddedBottom, src + ptrdiff_t(next->top - next->paddedTop) * rowBytes,
                read[size_t(k)]);
    };
    // A unit less than its band, written alone, is not worth a hand-off to every worker.
    if (next || !units) RunParts(part);
    else part(0, 1, *transformers.back());
  };
  writing.clear();
  FullWidthBand previous{};
  int64_t done = 0;
  for (int32_t i = 0; i <= bands; ++i) {
    const FullWidthBand band = i < bands ? bandOf(i) : FullWidthBand{};
    for (size_t u = 0; u < std::max<size_t>(writing.size(), 1); ++u) {
      const Rect* unit = u < writing.size() ? &writing[u] : nullptr;
      try {
        move(&previous, unit, u == 0 && i < bands ? &band : nullptr);
      } catch (...) {
        return EndOnException();
      }
      if (!unit) continue;
      if (const int16_t error = FirstError(written)) {
        *gResult = error;
        return;
      }
      if (!ReportUnit(++done, total)) return;
    }
    if (i == bands) break;
    if (const int16_t error = FirstError(read)) {
      *gResult = error;
      return;
    }
    const Rect padded{band.paddedTop, filter.left, band.paddedBottom, filter.right};
    originals.Update(Rect{band.top, filter.left, band.bottom, filter.right}, padded, src, rowBytes);
    try {
      // The destination starts as the rows read, copied by the parts.
      RunParts([&](int32_t k, int32_t n, MTileTransformer&) {
        const Slice s = SliceOf(k, n, padded.top, padded.bottom, 0);
        const ptrdiff_t at = ptrdiff_t(s.first - padded.top) * rowBytes;
        if (s.last > s.first) std::memcpy(dst + at, src + at, size_t(s.last - s.first) * size_t(rowBytes));
      });
      for (auto& transformer : transformers) {
        transformer->UpdateBuffers(padded.top, padded.left, padded.bottom, padded.right, rowBytes, rowBytes,
                                   record.depth);
        if (transformer->dest_image != dst) transformer->CopySourceToDest();
        transformer->ResetConvolution();
      }
      transform(band, src, dst, rowBytes);
    } catch (...) {
      return EndOnException();
    }
    if (*gResult != noErr) return;
    unitsOf(band, writing);
    previous = band;
  }
}

void MTilesManager::CutPieces(int32_t top, int32_t bottom, int32_t parts, int32_t fewestRows,
                              std::vector<Slice>& pieces) {
  pieces.clear();
  const int64_t fewest = std::max(fewestRows, 1), shares = 2 * int64_t(std::max(parts, 1));
  for (int64_t first = top; first < bottom;) {
    const int64_t left = bottom - first;
    int64_t rows = std::max(fewest, (left + shares - 1) / shares);
    if (left - rows < fewest) rows = left;
    pieces.push_back(Slice{int32_t(first), int32_t(first + rows)});
    first += rows;
  }
}

int32_t MTilesManager::LargestPiece(int32_t rows, int32_t parts, int32_t fewestRows) {
  // The first piece is the largest share; only the last can grow, by less than `fewestRows`.
  const int64_t fewest = std::max(fewestRows, 1), shares = 2 * int64_t(std::max(parts, 1));
  const int64_t most = std::max(fewest, (int64_t(std::max(rows, 0)) + shares - 1) / shares) + fewest - 1;
  return int32_t(std::min<int64_t>(most, std::max(rows, 0)));
}

void MTilesManager::WalkFullWidthBandsInPieces(int32_t bandRows, int32_t padding, int32_t fewestRows,
                                               const BeforeBand& beforeBand, const PartStart& partStart,
                                               const BandPiece& piece) {
  const FilterRecord& record = *gFilterRecord;
  const Rect filter = record.filterRect;
  const int32_t bands = FullWidthBandsToWalk(bandRows);
  if (bands <= 0) return;
  const BandRows io(filter, Planes(), record.depth);
  const int32_t rowBytes = io.rowBytes;
  uint8_t* dst = MBufferSupport::sShareddest_image;
  // The band read ahead goes into the other source while the parts transform this one; left as
  // it comes, so that its pages are first touched by the parts' reads, not here.
  std::unique_ptr<uint8_t[]> second;
  uint8_t* sources[2] = {MBufferSupport::sSharedsrc_image, nullptr};
  try {
    const int64_t rows = std::min<int64_t>(int64_t(bandRows) + 2 * int64_t(padding), filter.bottom - filter.top);
    if (bands > 1) second = std::make_unique_for_overwrite<uint8_t[]>(size_t(rows) * size_t(rowBytes));
    sources[1] = second.get();
  } catch (const std::bad_alloc&) {
    *gResult = memFullErr;
    return;
  }
  if (!sources[0] || !dst) {
    *gResult = memFullErr; // no buffers were set up
    return;
  }
  OriginalStore originals(filter, padding, padding, io.pixelBytes);
  auto bandOf = [&](int32_t i) { return FullWidthBandOf(i, filter.top, filter.bottom, bandRows, padding); };
  const int32_t parts = PartCount();
  // Each part's own result words: the next band's reads, this band's writes.
  std::vector<int16_t> read(size_t(parts), noErr), written(size_t(parts), noErr);
  // A band's rows from its own top: the rows above come from the store.
  auto readInto = [&](const FullWidthBand& band, uint8_t* src, int32_t k, int32_t n) {
    io.Read(k, n, band.top, band.paddedBottom, src + ptrdiff_t(band.top - band.paddedTop) * rowBytes,
            read[size_t(k)]);
  };
  try {
    const FullWidthBand first = bandOf(0);
    // The first band has no rows above its own.
    if (const int16_t error = ReadFullWidthRows(first.top, first.paddedBottom, sources[0], rowBytes, true)) {
      *gResult = error;
      return;
    }
  } catch (...) {
    return EndOnException();
  }
  std::vector<Slice> pieces;
  for (int32_t i = 0; i < bands; ++i) {
    if (const int16_t error = FirstError(read)) {
      *gResult = error;
      return;
    }
    const FullWidthBand band = bandOf(i);
    const bool ahead = i + 1 < bands;
    const FullWidthBand next = ahead ? bandOf(i + 1) : FullWidthBand{};
    uint8_t* src = sources[i % 2];
    uint8_t* nextSrc = sources[(i + 1) % 2];
    const Rect padded{band.paddedTop, filter.left, band.paddedBottom, filter.right};
    originals.Update(Rect{band.top, filter.left, band.bottom, filter.right}, padded, src, rowBytes);
    CutPieces(band.top - band.paddedTop, band.bottom - band.paddedTop, parts, fewestRows, pieces);
    // The reads come first, so that the last pieces taken are the small ones.
    const int64_t reads = ahead ? parts : 0;
    Pieces work(reads + int64_t(pieces.size()));
    try {
      for (auto& transformer : transformers) {
        transformer->UpdateBuffers(padded.top, padded.left, padded.bottom, padded.right, rowBytes, rowBytes,
                                   record.depth);
        transformer->ResetConvolution();
      }
      if (beforeBand) beforeBand(band);
      RunParts([&](int32_t k, int32_t n, MTileTransformer& t) {
        if (partStart) partStart(band, k, n);
        work.Take([&](int64_t item) {
          if (item < reads) return readInto(next, nextSrc, int32_t(item), int32_t(reads));
          const Slice rows = pieces[size_t(item - reads)];
          const ptrdiff_t at = ptrdiff_t(rows.first) * rowBytes;
          std::memcpy(dst + at, src + at, size_t(rows.last - rows.first) * size_t(rowBytes));
          piece(band, rows, t, src, dst, rowBytes);
          io.Write(Rect{band.paddedTop + rows.first, filter.left, band.paddedTop + rows.last, filter.right}, dst + at,
                   written[size_t(k)]);
        });
      });
    } catch (...) {
      return EndOnException();
    }
    if (*gResult != noErr) return;
    if (const int16_t error = FirstError(written)) {
      *gResult = error;
      return;
    }
    if (!ReportUnit(i + 1, bands)) return;
  }
}

int32_t MTilesManager::TileRowsPerBand(int32_t padding) {
  const FilterRecord& record = *gFilterRecord;
  const Rect& filter = record.filterRect;
  const int64_t width = std::max<int64_t>(int64_t(filter.right) - filter.left, 1);
  const int64_t height = std::max<int64_t>(int64_t(filter.bottom) - filter.top, 1);
  const int64_t tileWidth = std::max(record.outTileWidth, 1), tileHeight = std::max(record.outTileHeight, 1);
  const int64_t across = (width + tileWidth - 1) / tileWidth, down = (height + tileHeight - 1) / tileHeight;
  // Two tiles per transformer even out tiles of unequal cost, within a source of a few MiB (but
  // never less than one row of tiles).
  constexpr int64_t kSourceBytes = 8 << 20;
  const int64_t wanted = (2 * int64_t(transformers.size()) + across - 1) / across;
  const int64_t rowBytes = width * Planes() * std::max(record.depth / 8, 1);
  const int64_t fits = (kSourceBytes / rowBytes - 2 * int64_t(std::max(padding, 0))) / tileHeight;
  return int32_t(std::clamp<int64_t>(std::min(wanted, fits), 1, down));
}

int32_t MTilesManager::SetupPaddedTilesSideBySide(int32_t padding) {
  const int64_t rows = int64_t(TileRowsPerBand(padding)) * gFilterRecord->outTileHeight + 2 * int64_t(std::max(padding, 0));
  return SetupFullWidthBuffers(int32_t(std::min<int64_t>(rows, INT32_MAX)));
}

void MTilesManager::WalkPaddedTilesSideBySide(int32_t padding) {
  const FilterRecord& record = *gFilterRecord;
  const Rect filter = record.filterRect;
  const int64_t tileWidth = record.outTileWidth, tileHeight = record.outTileHeight;
  const int64_t width = int64_t(filter.right) - filter.left, height = int64_t(filter.bottom) - filter.top;
  const int64_t pad = std::max(padding, 0);
  const int32_t planes = Planes();
  const int64_t pixelBytes = int64_t(planes) * (record.depth / 8);
  const int64_t tileRowRows = int64_t(TileRowsPerBand(padding)) * tileHeight;
  if (tileWidth <= 0 || tileHeight <= 0 || width > INT32_MAX || height > INT32_MAX || tileRowRows > INT32_MAX ||
      pixelBytes * width * 8 > INT32_MAX || pixelBytes * (std::min(tileWidth, width) + 2 * pad) * 8 > INT32_MAX) {
    *gResult = filterBadParameters;
    return;
  }
  if (width <= 0 || height <= 0) return;
  const int64_t across = (width + tileWidth - 1) / tileWidth;
  // Each transformer's padded tile, transformed in a buffer of its own: the padded tiles overlap.
  const int64_t ownRowBytes = pixelBytes * (std::min(tileWidth, width) + 2 * pad);
  std::vector<std::vector<uint8_t>> own(transformers.size());
  try {
    for (auto& buffer : own) buffer.resize(size_t(ownRowBytes * (std::min(tileHeight, height) + 2 * pad)));
  } catch (const std::bad_alloc&) {
    *gResult = memFullErr;
    return;
  }
  auto tileAt = [&](int64_t row, int64_t column) {
    const int64_t top = filter.top + row * tileHeight, left = filter.left + column * tileWidth;
    return Rect{int32_t(top), int32_t(left), int32_t(std::min(top + tileHeight, int64_t(filter.bottom))),
                int32_t(std::min(left + tileWidth, int64_t(filter.right)))};
  };
  auto tileRowsOf = [&](const FullWidthBand& band) {
    return std::pair<int64_t, int64_t>{(band.top - filter.top) / tileHeight,
                                       (int64_t(band.bottom) - filter.top + tileHeight - 1) / tileHeight};
  };
  const int32_t depth = record.depth, w = int32_t(width), h = int32_t(height);
  WalkFullWidthBands(
      int32_t(tileRowRows), padding,
      [&](const FullWidthBand& band, uint8_t* src, uint8_t* dst, int32_t rowBytes) {
        // Plain variables, not a structured binding: the worker lambda below captures them.
        const std::pair<int64_t, int64_t> rows = tileRowsOf(band);
        const int64_t firstRow = rows.first;
        Pieces tiles((rows.second - rows.first) * across);
        RunParts([&](int32_t k, int32_t, MTileTransformer& t) {
          uint8_t* mine = own[size_t(k)].data();
          tiles.Take([&](int64_t i) {
            const Rect tile = tileAt(firstRow + i / across, i % across);
            const Rect padded{int32_t(std::max(tile.top - pad, int64_t(filter.top))),
                              int32_t(std::max(tile.left - pad, int64_t(filter.left))),
                              int32_t(std::min(tile.bottom + pad, int64_t(filter.bottom))),
                              int32_t(std::min(tile.right + pad, int64_t(filter.right)))};
            uint8_t* from = src + ptrdiff_t(padded.top - band.paddedTop) * rowBytes +
                            ptrdiff_t(padded.left - filter.left) * pixelBytes;
            const int32_t stride = int32_t(pixelBytes * (padded.right - padded.left));
            for (int32_t y = 0; y < padded.bottom - padded.top; ++y)
              std::memcpy(mine + ptrdiff_t(y) * stride, from + ptrdiff_t(y) * rowBytes, size_t(stride));
            t.UpdateBuffers(padded.top, padded.left, padded.bottom, padded.right, rowBytes, stride, depth);
            t.ResetConvolution();
            t.TransformTilePreFlight(w, h, planes, padded.left, padded.right, padded.top, padded.bottom, from, mine,
                                     rowBytes, stride);
            t.TransformTile(w, h, planes, padded.left, padded.right, padded.top, padded.bottom, from, mine, rowBytes,
                            stride);
            // Only the tile's own pixels reach the band; the tiles' own areas never overlap.
            const ptrdiff_t inner = ptrdiff_t(tile.top - padded.top) * stride + ptrdiff_t(tile.left - padded.left) * pixelBytes;
            uint8_t* to = dst + ptrdiff_t(tile.top - band.paddedTop) * rowBytes + ptrdiff_t(tile.left - filter.left) * pixelBytes;
            for (int32_t y = 0; y < tile.bottom - tile.top; ++y)
              std::memcpy(to + ptrdiff_t(y) * rowBytes, mine + inner + ptrdiff_t(y) * stride,
                          size_t(pixelBytes * (tile.right - tile.left)));
          });
        });
      },
      [&](const FullWidthBand& band, std::vector<Rect>& units) {
        const auto [firstRow, endRow] = tileRowsOf(band);
        for (int64_t row = firstRow; row < endRow; ++row)
          for (int64_t column = 0; column < across; ++column) units.push_back(tileAt(row, column));
      });
}

MTilesManager::Slice MTilesManager::SliceOf(int32_t k, int32_t n, int32_t top, int32_t bottom, int32_t overlap) {
  const int32_t m = (bottom - top) / std::max(n, 1);
  const int32_t own = top + k * m;
  const int32_t end = k == n - 1 ? bottom : top + (k + 1) * m;
  return {std::max(own - overlap, top), std::min(end + overlap, bottom)};
}

void MTilesManager::TransformOverlappingSlices(int width, int height, int planes, int left, int right, int top,
                                               int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                               int dstRowBytes, int overlap, bool withTBuffers) {
  const int32_t n = workerCount == 1 ? 1 : int32_t(threads.size()) + 1;
  const int32_t margin = std::max(overlap, 0);
  // Slice k on transformer k: the single-transformer pass computes the whole tile straight into dst.
  auto run = [&](int32_t k, auto&& go) {
    MTileTransformer& t = *transformers[size_t(n == 1 ? transformers.size() - 1 : size_t(k))];
    const Slice s = n == 1 ? Slice{top, bottom} : SliceOf(k, n, top, bottom, margin);
    const ptrdiff_t row = s.first - top;
    char *first = nullptr, *second = nullptr;
    int tRowBytes = 0;
    if (withTBuffers && t.buf1_image && t.buf2_image) t.GetTBuffersXY(left, s.first, first, second, tRowBytes);
    go(s, src + row * srcRowBytes, (n == 1 ? dst : t.dest_image) + row * dstRowBytes,
       reinterpret_cast<uint8_t*>(first), reinterpret_cast<uint8_t*>(second), tRowBytes);
  };
  RunBandsOnWorkers(
      n - 1,
      [&](int32_t k) {
        run(k, [&](const Slice& s, uint8_t* from, uint8_t* to, uint8_t* first, uint8_t* second, int tRowBytes) {
          MTileThread& thread = *threads[size_t(k)];
          if (withTBuffers)
            thread.DoWorkTBuffers(width, height, planes, left, right, s.first, s.last, from, to, first, second,
                                  srcRowBytes, dstRowBytes, tRowBytes);
          else
            thread.DoWork(width, height, planes, left, right, s.first, s.last, from, to, srcRowBytes, dstRowBytes);
        });
      },
      [&] {
        run(n - 1, [&](const Slice& s, uint8_t* from, uint8_t* to, uint8_t* first, uint8_t* second, int tRowBytes) {
          MTileTransformer& last = *transformers.back();
          if (withTBuffers)
            last.TransformTile(width, height, planes, left, right, s.first, s.last, from, to, first, second,
                               srcRowBytes, dstRowBytes, tRowBytes);
          else
            last.TransformTile(width, height, planes, left, right, s.first, s.last, from, to, srcRowBytes,
                               dstRowBytes);
        });
      });
  // The overlap rows were computed twice; each row comes from the slice it belongs to.
  const int32_t m = (bottom - top) / n;
  for (int32_t k = 1; k < n; ++k) {
    uint8_t* own = transformers[size_t(k)]->dest_image;
    if (own == dst) continue;
    const ptrdiff_t from = ptrdiff_t(k) * m;
    const ptrdiff_t count = (k == n - 1 ? bottom - top : (k + 1) * m) - from;
    if (count > 0) std::memcpy(dst + from * dstRowBytes, own + from * dstRowBytes, size_t(count) * size_t(dstRowBytes));
  }
}

void MTilesManager::TransformPaddedTile(int width, int height, int planes, int left, int right, int top,
                                        int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                        int dstRowBytes, int) {
  TransformTileForApply(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes);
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
    const Rect done = TransformProxyArea(first, a.width, a.height, a.planes, a.left, a.right, a.top, a.bottom,
                                         a.src, a.dst, rowBytes);
    const int32_t seconds =
        estimating ? EstimatedSeconds(Microseconds() - start, done.left, done.right, done.top, done.bottom) : 0;
    EndProxyPass(rows, seconds);
  } catch (...) {
    EndProxyPass(rows, 0);
  }
}

Rect MTilesManager::TransformProxyArea(MTileTransformer& t, int width, int height, int planes, int left, int right,
                                      int top, int bottom, uint8_t* src, uint8_t* dst, int rowBytes) {
  t.TransformTilePreFlight(width, height, planes, left, right, top, bottom, src, dst, rowBytes, rowBytes);
  t.TransformTile(width, height, planes, left, right, top, bottom, src, dst, rowBytes, rowBytes);
  return Rect{top, left, bottom, right};
}

void MTilesManager::TransformProxyBuffer(const Parameters*, const ImageStatistics*) {}

void MTilesManager::TransformProxyWithTBuffers(const Parameters* p, int32_t edgePadding, bool needsTBuffers) {
  const int32_t rows = gData->proxyHeight;
  const int32_t rowBytes = gData->proxyRowBytes;
  try {
    uint8_t *src = nullptr, *dst = nullptr;
    int32_t width = 0, height = 0, planes = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
    MTileTransformer& proxy = *ProxyTileTransformer();
    const bool hasTBuffers = proxy.buf1_image && proxy.buf2_image;
    char *first = nullptr, *second = nullptr;
    int tRowBytes = 0;
    if (hasTBuffers) proxy.GetTBuffersXY(x0, y0, first, second, tRowBytes);
    SetGlobals(GetScaleFactor(), FilterCase(), gData->proxyPlanes);
    if (!src || (needsTBuffers && !hasTBuffers)) return;
    const bool estimating = EstimatingProcessingTime();
    StartingProxyTransform();
    SetupTileData(gData->proxyMode, p, planes);
    const uint64_t start = estimating ? Microseconds() : 0;
    EdgePadSourceBuffer(edgePadding);
    CopyProxySrcToDest();
    proxy.TransformTile(width, height, planes, x0, x1, y0, y1, src, dst, reinterpret_cast<uint8_t*>(first),
                        reinterpret_cast<uint8_t*>(second), rowBytes, rowBytes, tRowBytes);
    // An empty visible area gives no estimate rather than a division by zero.
    const int32_t seconds = estimating ? EstimatedSeconds(Microseconds() - start, x0, x1, y0, y1) : 0;
    EndProxyPass(rows, seconds);
  } catch (...) {
    EndProxyPass(rows, 0);
  }
}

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

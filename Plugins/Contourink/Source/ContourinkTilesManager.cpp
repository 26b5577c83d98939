#include "Plugins/Contourink/Source/ContourinkTilesManager.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

#include "Plugins/Contourink/Source/ContourinkParameters.h"
#include "Plugins/Contourink/Source/PContourink.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"

int32_t ContourinkPadding(const Parameters& p) {
  return contourink::EdgeReach(p.Edge, p.Widt) + contourink::CleanUpReach(p.CLnM);
}

MContourinkTilesManager::MContourinkTilesManager(bool isPreview) : MTBufferTilesManager(isPreview) {}
MContourinkTilesManager::~MContourinkTilesManager() = default;

int32_t MContourinkTilesManager::TilePaddingSize(const Parameters* p) { return p ? ContourinkPadding(*p) : 1; }

MContourinkTilesManager::Strips MContourinkTilesManager::StripsFor(int32_t filterHeight, int32_t rowBytes,
                                                                   int32_t context, int32_t threads) {
  // Strips tall against their context (which is computed twice), enough of them to keep every
  // thread busy to the end, and a source buffer of a few MiB even on very wide images.
  constexpr int32_t kTallest = 64;
  constexpr int64_t kSourceBytes = 8 << 20;
  Strips s;
  s.context = std::max(context, 0);
  const int32_t height = std::max(filterHeight, 0);
  const int32_t share = (height + 4 * std::max(threads, 1) - 1) / (4 * std::max(threads, 1));
  const int64_t fits = kSourceBytes / std::max<int64_t>(rowBytes, 1) - 2 * int64_t(s.context);
  s.rows = int32_t(std::clamp<int64_t>(std::min<int64_t>(std::max(share, 16), fits), 1, kTallest));
  s.rows = std::max({s.rows, s.context, 1});
  s.count = height > 0 ? (height + s.rows - 1) / s.rows : 0;
  return s;
}

namespace {

// The transfer geometry of the pass's full-width rows.
struct Rows {
  Rect filter;
  int32_t planes, depth, bytesPerChannel, pixelBytes, width;
  int32_t rowBytes;
};

Rows RowsOfThePass(int32_t planes) {
  const FilterRecord& record = *gFilterRecord;
  Rows r;
  r.filter = record.filterRect;
  r.planes = planes;
  r.depth = record.depth;
  r.bytesPerChannel = record.depth / 8;
  r.pixelBytes = planes * r.bytesPerChannel;
  r.width = std::max(r.filter.right - r.filter.left, 0);
  const int64_t bytes = int64_t(r.width) * r.pixelBytes;
  r.rowBytes = bytes * 8 > INT32_MAX ? 0 : int32_t(bytes);
  return r;
}

} // namespace

void MContourinkTilesManager::Allocate(const Parameters& p) {
  const Rows r = RowsOfThePass(Planes());
  const Strips strips = StripsFor(r.filter.bottom - r.filter.top, r.rowBytes, ContourinkPadding(p),
                                  int32_t(transformers.size()));
  const size_t rowBytes = size_t(r.rowBytes);
  bands_.resize(transformers.size());
  for (Band& band : bands_) {
    band.src.resize(size_t(strips.rows + 2 * strips.context) * rowBytes);
    band.dst.resize(size_t(strips.rows) * rowBytes);
    // Luminances only for the one-direction test.
    band.scratch.Reserve(r.width, r.pixelBytes / r.bytesPerChannel,
                         p.Edge == contourink::kOneDirection ? strips.rows + 2 * strips.context : 0);
  }
  seamSlots_ = int32_t(transformers.size()) + 1;
  seams_.resize(size_t(seamSlots_) * size_t(strips.context) * rowBytes);
}

int32_t MContourinkTilesManager::SetupForApply() {
  if (!gParams || !gFilterRecord) return memFullErr;
  try {
    Allocate(*gParams);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  return 0;
}

// One apply pass. The strips are taken in order by whichever thread is free. Every strip reads its
// own rows and the ones below it from the host; no strip is written before the one above it has
// read, so those rows are still as they were. The rows above it come from the strip before it,
// which keeps them aside, as read, before it writes anything. The strips are written back in groups
// of one per thread: a group only once the calling thread has reported the one before it and seen
// no cancel, so a cancel leaves the groups before it written and none after. Host transfers go
// through each thread's own result word.
class MContourinkTilesManager::Walk final : public MBandJob {
public:
  Walk(MContourinkTilesManager& manager, const Rows& rows, const Strips& strips)
      : m_(manager), r_(rows), s_(strips), bands_(int32_t(manager.transformers.size())),
        groups_((strips.count + bands_ - 1) / bands_), heldSeam_(size_t(manager.seamSlots_), -1),
        nextSeam_(size_t(manager.seamSlots_)),
        written_(size_t(groups_), 0), read_(size_t(strips.count), 0), stopAt_(strips.count),
        filterCase_(manager.FilterCase()), transparency_(TargetedTransparency()) {
    // Strip 0 has no rows above.
    for (int32_t k = 0; k < manager.seamSlots_; ++k) nextSeam_[size_t(k)] = k == 0 ? manager.seamSlots_ : k;
  }

  // The whole pass from the calling thread; the result word tells how it ended.
  void Run() {
    m_.RunBandsOnWorkers(
        bands_ - 1, [&](int32_t k) { m_.threads[size_t(k)]->DoBandJob(this, k); },
        [&] { RunBand(bands_ - 1, nullptr); });
    if (cancelled_) *gResult = userCanceledErr;
    else if (failedStrip_ >= 0) {
      if (failedResult_ != noErr) *gResult = failedResult_;
      else throw int(failedCode_ != 0 ? failedCode_ : memFullErr);
    }
  }

  void RunBand(int band, MTileTransformer*) override {
    const bool caller = band == bands_ - 1;
    for (;;) {
      int32_t strip;
      {
        std::unique_lock lock(mutex_);
        if (next_ >= std::min(s_.count, stopAt_)) break;
        strip = next_++;
      }
      Strip(band, strip, caller);
      std::lock_guard lock(mutex_);
      ++ended_;
      changed_.notify_all();
    }
    // The calling thread reports until every strip taken has ended.
    if (caller) Wait(true, [&] { return ended_ == next_ && !Reportable(); });
  }

private:
  // The calling thread's report of written groups, between the rows it draws itself.
  class Pump final : public tonal::RowProgress {
  public:
    explicit Pump(Walk& walk) : walk_(walk) {}
    void RowDone(int32_t, int32_t) override {
      std::unique_lock lock(walk_.mutex_, std::try_to_lock);
      if (lock.owns_lock()) walk_.ReportWritten(lock);
    }

  private:
    Walk& walk_;
  };

  int32_t Group(int32_t strip) const { return strip / bands_; }
  int32_t StripsIn(int32_t group) const { return std::min(bands_, s_.count - group * bands_); }
  bool Reportable() const {
    return reported_ < groups_ && !cancelled_ && written_[size_t(reported_)] == StripsIn(reported_);
  }

  // Under the lock: reports each group written in full, in order, and asks for a cancel after each.
  void ReportWritten(std::unique_lock<std::mutex>& lock) {
    const FilterRecord& record = *gFilterRecord;
    while (Reportable()) {
      const int32_t done = reported_ + 1;
      lock.unlock();
      if (record.progressProc) record.progressProc(done, groups_);
      const bool abort = record.abortProc && record.abortProc();
      lock.lock();
      reported_ = done;
      if (abort) {
        cancelled_ = true;
        stopAt_ = std::min(stopAt_, done * bands_);
      }
      changed_.notify_all();
    }
  }

  // Waits until `ready`; the calling thread reports what it can meanwhile.
  template <class Ready>
  void Wait(bool caller, Ready ready) {
    std::unique_lock lock(mutex_);
    while (!ready()) {
      if (caller && Reportable()) ReportWritten(lock);
      else changed_.wait(lock);
    }
  }
  // ... or until `strip` is not to be written any more; answers whether it still is.
  template <class Ready>
  bool Await(bool caller, int32_t strip, Ready ready) {
    bool going = true;
    Wait(caller, [&] {
      going = strip < stopAt_;
      return !going || ready();
    });
    return going;
  }

  uint8_t* Seam(int32_t strip) {
    return m_.seams_.data() + ptrdiff_t(strip % m_.seamSlots_) * s_.context * r_.rowBytes;
  }

  void Fail(int32_t strip, int16_t result, int32_t code) {
    std::lock_guard lock(mutex_);
    if (failedStrip_ < 0 || strip < failedStrip_) {
      failedStrip_ = strip;
      failedResult_ = result;
      failedCode_ = code;
    }
    stopAt_ = std::min(stopAt_, strip);
    changed_.notify_all();
  }

  void Strip(int32_t band, int32_t strip, bool caller) {
    Band& b = m_.bands_[size_t(band)];
    const Rect& f = r_.filter;
    const int32_t h = s_.context, rowBytes = r_.rowBytes;
    const int32_t top = f.top + strip * s_.rows, bottom = std::min(top + s_.rows, f.bottom);
    const int32_t below = std::min(bottom + h, f.bottom), above = std::max(top - h, f.top);
    uint8_t* own = b.src.data() + ptrdiff_t(h) * rowBytes; // row `top`
    int16_t result = noErr;
    const int32_t rowBits = rowBytes * 8, pixelBits = r_.planes * r_.depth;
    if (FillTileBuffer(Rect{top, f.left, below, f.right}, own, rowBits, pixelBits, r_.bytesPerChannel, &result) !=
        noErr)
      return Fail(strip, result, 0);
    {
      std::lock_guard lock(mutex_);
      read_[size_t(strip)] = 1;
      changed_.notify_all();
    }
    // The next strip's rows above, as read.
    if (strip + 1 < s_.count && h > 0) {
      const size_t slot = size_t((strip + 1) % m_.seamSlots_);
      if (!Await(caller, strip, [&] { return nextSeam_[slot] == strip + 1; })) return;
      std::memcpy(Seam(strip + 1), own + ptrdiff_t(bottom - h - top) * rowBytes, size_t(h) * size_t(rowBytes));
      std::lock_guard lock(mutex_);
      heldSeam_[slot] = strip + 1;
      changed_.notify_all();
    }
    if (above < top) {
      const size_t slot = size_t(strip % m_.seamSlots_);
      if (!Await(caller, strip, [&] { return heldSeam_[slot] == strip; })) return;
      std::memcpy(b.src.data(), Seam(strip), size_t(h) * size_t(rowBytes));
      std::lock_guard lock(mutex_);
      heldSeam_[slot] = -1;
      nextSeam_[slot] = strip + m_.seamSlots_;
      changed_.notify_all();
    }
    // The destination starts as the source: planes the drawing leaves keep their samples.
    std::memcpy(b.dst.data(), own, size_t(bottom - top) * size_t(rowBytes));
    const bool eightBit = r_.depth == 8;
    const tonal::TileView src{b.src.data(), f.left, top - h, rowBytes, r_.pixelBytes, eightBit,
                              VRect{above, f.left, below, f.right}};
    const tonal::TileView dst{b.dst.data(), f.left, top, rowBytes, r_.pixelBytes, eightBit,
                              VRect{top, f.left, bottom, f.right}};
    Pump pump(*this);
    try {
      contourink::DrawStrip(PContourink::sData, MCtlSupport::ctl_array,
                            {r_.planes, f.left, f.right, top, bottom, f.top, src, dst, filterCase_,
                             caller ? &pump : nullptr},
                            b.scratch);
    } catch (...) {
      return Fail(strip, noErr, CurrentExceptionCode());
    }
    // The strip before reads this one's first rows from the host: it must have read them.
    if (!Await(caller, strip, [&] { return reported_ >= Group(strip) && (strip == 0 || read_[size_t(strip - 1)]); }))
      return;
    const Rect rows{top, f.left, bottom, f.right};
    WriteTileBuffer(rows, b.dst.data(), rowBits, pixelBits, r_.bytesPerChannel, &result);
    if (transparency_ && result == noErr)
      WriteLayerData(transparency_, b.dst.data() + ptrdiff_t(r_.planes - 1) * r_.bytesPerChannel, rows, rowBits,
                     pixelBits, &result);
    if (result != noErr) return Fail(strip, result, 0);
    std::lock_guard lock(mutex_);
    ++written_[size_t(Group(strip))];
    changed_.notify_all();
  }

  MContourinkTilesManager& m_;
  const Rows r_;
  const Strips s_;
  const int32_t bands_, groups_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Under the mutex.
  // Each seam slot holds the rows above one strip at a time, for strips slot, slot + slots ...
  // in turn: a strip that runs ahead waits for the ones before it to take theirs.
  std::vector<int32_t> heldSeam_; // the strip whose rows the slot holds, -1 when none
  std::vector<int32_t> nextSeam_; // the strip whose rows go into the slot next
  std::vector<int32_t> written_; // strips of each group written
  std::vector<uint8_t> read_;    // strips that have read their rows from the host
  int32_t next_ = 0, ended_ = 0, reported_ = 0;
  int32_t stopAt_; // no strip from here on is written
  bool cancelled_ = false;
  int32_t failedStrip_ = -1, failedCode_ = 0;
  int16_t failedResult_ = noErr;
  const int32_t filterCase_;
  const ReadChannelDesc* transparency_;
};

void MContourinkTilesManager::DoTransformImage(const Parameters* p) {
  const FilterRecord& record = *gFilterRecord;
  if (record.outTileHeight <= 0 || record.outTileWidth <= 0) {
    *gResult = filterBadParameters;
    return;
  }
  const int32_t planes = Planes();
  const Rows rows = RowsOfThePass(planes);
  if (rows.rowBytes <= 0 && rows.width > 0) {
    *gResult = filterBadParameters;
    return;
  }
  SetGlobals(1, FilterCase(), planes);
  SetupTileData(record.imageMode, p, planes);
  const Strips strips = StripsFor(rows.filter.bottom - rows.filter.top, rows.rowBytes, ContourinkPadding(*p),
                                  int32_t(transformers.size()));
  if (strips.count == 0 || rows.width == 0) return;
  // The buffers of SetupForApply, unless the settings changed since.
  if (bands_.size() != transformers.size() ||
      bands_.front().src.size() < size_t(strips.rows + 2 * strips.context) * size_t(rows.rowBytes) ||
      seams_.size() < size_t(seamSlots_) * size_t(strips.context) * size_t(rows.rowBytes))
    Allocate(*p);
  Walk(*this, rows, strips).Run();
}

// Without work buffers the transformer skips the clean-ups; the preview still shows the edges.
void MTBufferTilesManager::TransformProxyBuffer(const Parameters* p) { TransformProxyWithTBuffers(p, 0, false); }

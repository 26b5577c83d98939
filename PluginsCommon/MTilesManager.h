// One pass of a filter run. A preview manager owns the single transformer of the dialog's preview;
// an apply manager owns one transformer per band and the worker threads, walks the filter rectangle
// tile by tile through the ChannelPorts suite, splits each tile into bands that run in parallel,
// writes the tile back and reports progress and polls for cancel between tiles.
//
// Two forms of the apply pass give the transformers the same calls in the same order. The
// whole-tile form reads a tile on the calling thread, runs the bands and waits for all of them,
// then writes the tile. The through form (the default, see BandsRunThrough) lets every band read,
// copy, transform and write its own rows, tile after tile; a band writes a tile only after the
// calling thread has reported the one before it and seen no cancel, so a cancel still leaves the
// tiles before it written and none after.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/MSemaphore.h"
#include "PluginsCommon/MThread.h"
#include "PluginsCommon/MTileTransformer.h"

struct Parameters;
struct ImageStatistics;

class MTilesManager {
public:
  // How many transformers (one per worker, the calling thread's included) the apply pass has: one
  // per band of a host tile, bands at least 10 rows (WorkerCount), or one per processor for a walk
  // that never cuts the host's tiles into bands, whose work does not shrink with the tile height.
  enum class Workers { perTileBand, perProcessor };

  // Builds the transformers (and, for the apply pass, the workers) and holds the ChannelPorts suite
  // until destruction. Throws an int code when that fails; what was built is torn down.
  explicit MTilesManager(bool isPreview, Workers workers = Workers::perTileBand);
  virtual ~MTilesManager();
  MTilesManager(const MTilesManager&) = delete;
  MTilesManager& operator=(const MTilesManager&) = delete;

  virtual bool DoUI();
  virtual int32_t SetupForApply(); // the tile buffers; 0 or an error code
  virtual void Cleanup();          // stops and joins the workers
  virtual void DoTransformImage(const Parameters* p);
  virtual void TransformProxyBuffer(const Parameters* p);
  virtual void TransformProxyBuffer(const Parameters* p, const ImageStatistics* statistics);
  virtual int32_t TilePaddingSize(const Parameters* p);
  // Interleaved planes of the pass: the mode's colour planes, every one read whether targeted or
  // not, plus the targeted transparency as the last plane.
  virtual int32_t Planes();
  // The host's filter case, a flat image's when the pass has no transparency plane.
  virtual int32_t FilterCase();

  void InitForApply(Workers workers);
  void CallOnFilterStart();
  void SetupTileData(int mode, const Parameters* p, int planes);
  void SetGlobals(int scale, int filterCase, int planes);
  MTileTransformer* ProxyTileTransformer() { return transformers.front().get(); }
  void TransformTileForProxy(int width, int height, int planes, int left, int right, int top,
                             int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes);
  // Splits the rectangle into one band per transformer, runs them and waits for all; throws the
  // failure code when a band threw (after every band has finished).
  void TransformTileForApply(int width, int height, int planes, int left, int right, int top,
                             int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes);
  void ResetRandomSeed(unsigned seed);
  void MouseEnteredProxy();
  void MouseMovedInProxy();
  void MouseExitedProxy();

  // W: the band height is at least 10 rows, at most one band per processor.
  static int32_t WorkerCount(int32_t tileHeight, int32_t processors);

  static MTilesManager* sInstance;

  // Part k of n of a pass's work, on transformer k.
  using Part = std::function<void(int32_t k, int32_t n, MTileTransformer& transformer)>;

  // The rows [first, last) band k of n reads and computes, m own rows each (the last band to the
  // end), with `overlap` rows of context, never leaving [top, bottom).
  struct Slice {
    int32_t first, last;
  };
  static Slice SliceOf(int32_t k, int32_t n, int32_t top, int32_t bottom, int32_t overlap);
  // Rows [top, bottom) in pieces for `parts` parts that take them in turn: each a share of the
  // rows still to go, smaller towards the end so that the parts finish together, never fewer than
  // `fewestRows` rows but where the rows are fewer (the last piece takes what would be less).
  static void CutPieces(int32_t top, int32_t bottom, int32_t parts, int32_t fewestRows, std::vector<Slice>& pieces);
  // The most rows a piece of CutPieces over `rows` rows holds.
  static int32_t LargestPiece(int32_t rows, int32_t parts, int32_t fewestRows);

protected:
  // Where the apply pass's transformers see each tile: at its place in the document, or measured
  // from the filter rectangle's top-left corner (for effects laid out across the filter rectangle,
  // which then match the preview's frame). The relative frame calls neither the convolution reset
  // nor the pre-flight: its transformers keep no state across tiles.
  enum class TileFrame { document, filterRelative };
  void RunApplyPass(const Parameters* p, TileFrame frame);
  // How the apply pass runs one tile read with `margin` pixels around it: the plain bands unless a
  // manager cuts its own. The margin holds the image as it was before the pass, whatever its size
  // against the tile, although the tiles before it are already written back in place.
  virtual void TransformPaddedTile(int width, int height, int planes, int left, int right, int top, int bottom,
                                   uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes, int margin);

  // The through form needs workers, bands that keep to their own rows (no trait asking for whole
  // tiles, no temporary buffers) and tiles without padding around them.
  bool BandsRunThrough(const Parameters* p);
  // A full-width band of the apply pass: its own rows, and the rows read for it, `padding` more
  // above and below where the filter rectangle has them.
  struct FullWidthBand {
    int32_t top, bottom;             // the band's own rows
    int32_t paddedTop, paddedBottom; // the rows read
  };
  static int32_t FullWidthBandCount(int32_t height, int32_t bandRows) {
    return height > 0 ? (height + bandRows - 1) / bandRows : 0;
  }
  static FullWidthBand FullWidthBandOf(int32_t i, int32_t top, int32_t bottom, int32_t bandRows, int32_t padding);
  // The tile buffers of a full-width band walk on every transformer: `rows` rows (no more than the
  // filter rectangle holds) of the filter rectangle's width; 0 or the first failure.
  int32_t SetupFullWidthBuffers(int32_t rows);
  // The filter rectangle's full-width rows [top, bottom) (the host's coordinates), as the host
  // holds them, into `into` (row `top`, rows `rowBytes` apart): shared out over the parts
  // (RunParts, SliceOf), each with a result word of its own, or with `shared` false read on the
  // calling thread alone, as from inside a part. Answers the first part's failure, noErr when none;
  // throws what RunParts throws.
  int16_t ReadFullWidthRows(int32_t top, int32_t bottom, uint8_t* into, ptrdiff_t rowBytes, bool shared);
  // What a full-width band walk runs on each band once it is read: src and dst hold the rows read,
  // dst as a copy of src.
  using BandTransform =
      std::function<void(const FullWidthBand& band, uint8_t* src, uint8_t* dst, int32_t rowBytes)>;
  // The units a band is written back in, in order: rectangles (in the host's coordinates) that
  // cover the band's own rows once. No units: the band's own rows whole.
  using BandUnits = std::function<void(const FullWidthBand& band, std::vector<Rect>& units)>;
  // The apply pass over the filter rectangle in full-width bands of `bandRows` rows from its top,
  // whatever the host's tile size: each band is read with its padding (the rows above as they
  // were before the bands above were written back), handed to every transformer, run by
  // `transform` and written back without its padding, unit by unit; progress after each unit
  // (the count of all units of the pass as the total), cancel between units, so that a cancel
  // leaves the units before it written, each whole, and none after. The workers move the rows:
  // the first unit's writes together with the next band's reads (the units after it, less than
  // a band, go from the calling thread alone). A transform that leaves an
  // error in the result word ends the pass before its band is written.
  void WalkFullWidthBands(int32_t bandRows, int32_t padding, const BandTransform& transform,
                          const BandUnits& units = {});
  // The walk of WalkFullWidthBands with the rows moved inside the parts, one hand-off to the
  // workers per band: each band's own rows are cut into pieces (CutPieces, at least `fewestRows`
  // rows each) that whichever part is free takes, while the parts also read the next band ahead
  // into a second source. For a piece, the destination's rows start as a copy of the source's,
  // `piece` transforms them (`rows` counts the buffers' rows from the band's padded top) and the part writes
  // them back at once. `beforeBand` runs on the calling thread before each band's parts, and
  // `partStart` in each part before it takes a piece. A band is one unit of progress and cancel:
  // a cancel leaves the bands before it written and none after; a failure may leave its own band
  // part written.
  using BandPiece = std::function<void(const FullWidthBand& band, Slice rows, MTileTransformer& t, uint8_t* src,
                                       uint8_t* dst, int32_t rowBytes)>;
  using BeforeBand = std::function<void(const FullWidthBand& band)>;
  using PartStart = std::function<void(const FullWidthBand& band, int32_t k, int32_t n)>;
  void WalkFullWidthBandsInPieces(int32_t bandRows, int32_t padding, int32_t fewestRows, const BeforeBand& beforeBand,
                                  const PartStart& partStart, const BandPiece& piece);
  // Pieces 0 .. count - 1 of a RunParts pass, each to the first part that asks: a part the machine
  // holds back, or one that joins late, takes fewer of them.
  class Pieces {
  public:
    explicit Pieces(int64_t count) : count_(count) {}
    template <class Run>
    void Take(Run&& run) {
      for (int64_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) run(i);
    }

  private:
    std::atomic<int64_t> next_{0};
    const int64_t count_;
  };
  // The apply pass over the host's tiles, each read with `padding` pixels around it as they were
  // before the pass and transformed whole by one transformer in the document's coordinates: the
  // padded tile's source in the band read, its destination a buffer of the transformer's own;
  // each transformer's calls for a tile are UpdateBuffers, ResetConvolution, the pre-flight and
  // TransformTile. The tiles of a band of whole tile rows go side by side, taken by whichever
  // transformer is free, and are written back one by one in the host's order (progress counts
  // tiles); a band holds enough tiles for every transformer whatever the tile's height.
  void WalkPaddedTilesSideBySide(int32_t padding);
  // The band buffers of that walk for a padding; 0 or the first failure.
  int32_t SetupPaddedTilesSideBySide(int32_t padding);
  // Runs part(k, n, transformer k) for k = 0 .. n - 1, one part per transformer of the pass: part
  // k on worker k, the last on the calling thread; returns once every part has ended and throws
  // the first failure. Each part must touch only what is its own.
  void RunParts(const Part& part);
  // How many parts RunParts runs.
  int32_t PartCount() const;
  // The preview pass of a transformer that works with two temporary buffers (the 14-argument
  // TransformTile), after repeating the image's edge pixels `edgePadding` pixels outward; with
  // `needsTBuffers`, a preview without them (none could be had at this size) is left as it is.
  void TransformProxyWithTBuffers(const Parameters* p, int32_t edgePadding, bool needsTBuffers);
  // Hands band k to worker k for k < workers (`dispatch(k)`), runs the calling thread's band
  // (`last()`), then waits for every worker, failed or not, and throws the first failure: only
  // after all of them may the buffers be touched.
  template <class Dispatch, class Last>
  void RunBandsOnWorkers(int32_t workers, Dispatch&& dispatch, Last&& last);
  // One padded tile over every transformer in overlapping slices (SliceOf, `overlap` rows of
  // context), each computed into its own transformer's destination and, with `withTBuffers`, its
  // two temporary buffers at the slice's first row; only the slices' own rows reach `dst`.
  void TransformOverlappingSlices(int width, int height, int planes, int left, int right, int top, int bottom,
                                  uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes, int overlap,
                                  bool withTBuffers);
  // The preview pass's transform of the area [left, right) x [top, bottom) of the width x height
  // filter rectangle (src and dst at its first pixel); answers the area transformed, from which
  // the time estimate scales. A manager whose transform needs more than that area overrides it.
  virtual Rect TransformProxyArea(MTileTransformer& t, int width, int height, int planes, int left, int right,
                                  int top, int bottom, uint8_t* src, uint8_t* dst, int rowBytes);
  // Steps 1, 2 and 4 of the preview pass, then OnCtl; `inside` false passes -1 coordinates.
  void PointerEvent(bool inside);
  void StopWorkers();
  void ReleaseAll();

  std::vector<std::unique_ptr<MTileTransformer>> transformers;
  std::vector<std::unique_ptr<MTileThread>> threads;
  int32_t workerCount = 1;
  std::unique_ptr<MSemaphore> doneSemaphore;
  bool isPreview;

private:
  class BandPass;
  // The bands a full-width walk of `bandRows` rows makes, or -1 (the result word set) for a filter
  // rectangle without width.
  static int32_t FullWidthBandsToWalk(int32_t bandRows);
  // The bands of the side-by-side walk: tile rows per band.
  int32_t TileRowsPerBand(int32_t padding);

  bool holdsChannelPorts = false;
};

template <class Dispatch, class Last>
void MTilesManager::RunBandsOnWorkers(int32_t workers, Dispatch&& dispatch, Last&& last) {
  for (int32_t k = 0; k < workers; ++k) dispatch(k);
  int32_t failure = 0;
  try {
    last();
  } catch (...) {
    failure = CurrentExceptionCode();
  }
  for (int32_t k = 0; k < workers; ++k) doneSemaphore->TryAcquire(kDurationForever);
  for (auto& thread : threads)
    if (failure == 0) failure = thread->JobFailure();
  if (failure != 0) throw int(failure);
}

// The preview's processing-time estimate for the whole filter rectangle from the time one visible
// area took: 0 for an empty area.
int32_t EstimatedSeconds(uint64_t elapsedMicroseconds, int left, int right, int top, int bottom);

// The start selector's way into the passes.
bool DoUI();
void DoFilter();
// The dialog's way into the live manager.
void TransformProxyBuffer(const Parameters* p);
void TransformProxyBufferStatistics(const Parameters* p, const ImageStatistics* statistics);
void InitBuffers(int rows, int cols, int planes, int depth);
void MouseEnteredProxy();
void MouseMovedInProxy();
void MouseExitedProxy();

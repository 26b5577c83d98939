/*
 * Cuts the filter rectangle into full-width strips, groups them into bands and has the threads
 * draw the strips of one band side by side. StripsFor does the arithmetic. SetupForApply, Reserve
 * and DoTransformImage all get their strips through StripsOfThePass, so buffers, scratch and
 * drawing agree on sizes while the settings and the number of transformers stay the same.
 * SetupForApply comes first, as it sets up the buffers through which DoTransformImage then walks
 * the bands.
 */
#include "Plugins/Contourink/Source/ContourinkTilesManager.h"

#include <algorithm>
#include <climits>
#include <new>

#include "Plugins/Contourink/Source/ContourinkParameters.h"
#include "Plugins/Contourink/Source/PContourink.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"

// The two reaches add up because the clean-up works on edge results in rows around the strip, and
// those rows need the edge test's own reach beyond them.
int32_t ContourinkPadding(const Parameters& p) {
  return contourink::EdgeReach(p.Edge, p.Widt) + contourink::CleanUpReach(p.CLnM);
}

MContourinkTilesManager::MContourinkTilesManager(bool isPreview)
    : MTBufferTilesManager(isPreview, Workers::perProcessor) {}
MContourinkTilesManager::~MContourinkTilesManager() = default;

int32_t MContourinkTilesManager::TilePaddingSize(const Parameters* p) { return p ? ContourinkPadding(*p) : 1; }

MContourinkTilesManager::Strips MContourinkTilesManager::StripsFor(int32_t filterHeight, int32_t rowBytes,
                                                                   int32_t context, int32_t threads) {
  // Strips tall against their context (which is computed twice), enough of them to keep every
  // thread busy to the end, and a source of a few MiB a strip even on very wide images.
  constexpr int32_t kTallest = 64;
  constexpr int64_t kSourceBytes = 8 << 20;
  Strips s;
  s.context = std::max(context, 0);
  const int32_t height = std::max(filterHeight, 0);
  // A quarter of a thread's share, rounded up: 1000 rows on 8 threads give (1000 + 31) / 32 = 32
  // rows a strip, and so 32 strips.
  const int32_t share = (height + 4 * std::max(threads, 1) - 1) / (4 * std::max(threads, 1));
  // Rows that fit the source budget once the context above and below is taken off: 60000 bytes a
  // row and a context of 3 give 139 - 6 = 133. Very long rows can bring this to zero or below,
  // which the clamp turns into one row.
  const int64_t fits = kSourceBytes / std::max<int64_t>(rowBytes, 1) - 2 * int64_t(s.context);
  s.rows = int32_t(std::clamp<int64_t>(std::min<int64_t>(std::max(share, 16), fits), 1, kTallest));
  // Applied after the clamp, so a large context can push the strip past both kTallest and the
  // source budget.
  s.rows = std::max({s.rows, s.context, 1});
  s.count = height > 0 ? (height + s.rows - 1) / s.rows : 0;
  return s;
}

namespace {

// The bytes of one full-width row of the pass; 0 where they overflow the transfers' row bits.
int32_t RowBytesOfThePass(int32_t planes) {
  const FilterRecord& record = *gFilterRecord;
  const int64_t width = std::max(record.filterRect.right - record.filterRect.left, 0);
  const int64_t bytes = width * planes * (record.depth / 8);
  // Compared in 64 bits before narrowing. An empty width gives 0 as well, so a caller has to look
  // at the width to tell the two cases apart.
  return bytes * 8 > INT32_MAX ? 0 : int32_t(bytes);
}

} // namespace

MContourinkTilesManager::Strips MContourinkTilesManager::StripsOfThePass(const Parameters& p) {
  const Rect& filter = gFilterRecord->filterRect;
  return StripsFor(filter.bottom - filter.top, RowBytesOfThePass(Planes()), ContourinkPadding(p),
                   int32_t(transformers.size()));
}

void MContourinkTilesManager::Reserve(const Parameters& p) {
  const FilterRecord& record = *gFilterRecord;
  const Strips strips = StripsOfThePass(p);
  const int32_t samples = Planes();
  // One scratch per transformer, since parts that run at the same time must not share one.
  scratch_.resize(transformers.size());
  // Luminances only for the one-direction test.
  for (contourink::DrawScratch& scratch : scratch_)
    scratch.Reserve(std::max(record.filterRect.right - record.filterRect.left, 0), samples,
                    p.Edge == contourink::kOneDirection ? strips.rows + 2 * strips.context : 0);
}

int32_t MContourinkTilesManager::SetupForApply() {
  if (!gParams || !gFilterRecord) return memFullErr;
  try {
    Reserve(*gParams);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  const Strips strips = StripsOfThePass(*gParams);
  // Room for the tallest band and its context: 8 transformers, 32 rows a strip and a context of 3
  // need 8 * 32 + 6 = 262 rows.
  return SetupFullWidthBuffers(strips.rows * int32_t(transformers.size()) + 2 * strips.context);
}

void MContourinkTilesManager::DoTransformImage(const Parameters* p) {
  const FilterRecord& record = *gFilterRecord;
  if (record.outTileHeight <= 0 || record.outTileWidth <= 0) {
    *gResult = filterBadParameters;
    return;
  }
  const int32_t planes = Planes();
  const Rect f = record.filterRect;
  if (RowBytesOfThePass(planes) <= 0 && f.right > f.left) {
    *gResult = filterBadParameters;
    return;
  }
  SetGlobals(1, FilterCase(), planes);
  // Fills the shared PContourink::sData that every strip reads, so it has to come before the bands
  // are walked.
  SetupTileData(record.imageMode, p, planes);
  const Strips strips = StripsOfThePass(*p);
  // An empty rectangle is not an error: nothing is drawn and *gResult is not set here.
  if (strips.count == 0 || f.right <= f.left) return;
  if (scratch_.size() != transformers.size()) Reserve(*p);
  const int32_t h = strips.context, filterCase = FilterCase();
  const int32_t pixelBytes = planes * (record.depth / 8);
  const bool eightBit = record.depth == 8;
  // A band of one strip per thread: strip k of a band is drawn by thread k.
  WalkFullWidthBands(strips.rows * int32_t(transformers.size()), h,
                     [&](const FullWidthBand& band, uint8_t* src, uint8_t* dst, int32_t rowBytes) {
                       RunParts([&](int32_t k, int32_t n, MTileTransformer&) {
                         // Part k takes every nth strip from the kth on, so the band is covered
                         // even if fewer parts run than there are transformers. With 32 rows and n
                         // = 2, part 1 draws from rows 32 and 96 of the band.
                         for (int32_t top = band.top + k * strips.rows; top < band.bottom; top += n * strips.rows) {
                           const int32_t bottom = std::min(top + strips.rows, band.bottom);
                           // At the top and bottom of the filter rectangle the context is cut
                           // short, so no row outside it is read.
                           const int32_t above = std::max(top - h, f.top), below = std::min(bottom + h, f.bottom);
                           const tonal::TileView from{src + ptrdiff_t(above - band.paddedTop) * rowBytes,
                                                      f.left,
                                                      above,
                                                      rowBytes,
                                                      pixelBytes,
                                                      eightBit,
                                                      VRect{above, f.left, below, f.right}};
                           // Rows count from paddedTop as in the source, but the view holds the
                           // strip's own rows without context, so strips drawn side by side have
                           // no destination row in common.
                           const tonal::TileView to{dst + ptrdiff_t(top - band.paddedTop) * rowBytes,
                                                    f.left,
                                                    top,
                                                    rowBytes,
                                                    pixelBytes,
                                                    eightBit,
                                                    VRect{top, f.left, bottom, f.right}};
                           contourink::DrawStrip(PContourink::sData, MCtlSupport::ctl_array,
                                                 {planes, f.left, f.right, top, bottom, f.top, from, to, filterCase},
                                                 scratch_[size_t(k)]);
                         }
                       });
                     });
}

// Without work buffers the transformer skips the clean-ups; the preview still shows the edges.
void MTBufferTilesManager::TransformProxyBuffer(const Parameters* p) { TransformProxyWithTBuffers(p, 0, false); }

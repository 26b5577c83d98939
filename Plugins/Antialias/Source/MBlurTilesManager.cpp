#include "Plugins/Antialias/Source/MBlurTilesManager.h"

#include <cstring>
#include <new>

#include "PluginsCommon/BandPassStart.h"
#include "PluginsCommon/PluginGlobals.h"

int64_t MBlurTilesManager::TileSize(const Parameters* p) {
  const int64_t pad = TilePaddingSize(p);
  const FilterRecord& record = *gFilterRecord;
  return (int64_t(record.outTileWidth) + 2 * pad) * (int64_t(record.outTileHeight) + 2 * pad) * (record.depth / 8) *
         Planes();
}

int32_t MBlurTilesManager::SetupForApply() {
  const FilterRecord& record = *gFilterRecord;
  const int32_t width = std::max(record.filterRect.right - record.filterRect.left, 1);
  const int32_t height = std::max(record.filterRect.bottom - record.filterRect.top, 1);
  const int32_t pad = TilePaddingSize(gParams);
  const int32_t rows = std::min(AntialiasBandRows(pad) + 2 * pad, height);
  // The first transformer holds the band (the source every part reads, the first part's
  // destination, the rows written back); the others get the pixel geometry alone and, per band,
  // the shared source and a destination of their own, so that the walk copies a band once.
  MTileTransformer& first = *transformers.front();
  if (const int32_t result = first.InitBuffersForApply(rows, width, Planes(), record.depth, false)) return result;
  partRowBytes = first.dest_rowbytes;
  partDestinations.clear();
  for (size_t k = 1; k < transformers.size(); ++k) {
    transformers[k]->InitBuffers(0, 0, Planes(), record.depth);
    if (PartCount() == 1) continue;
    partDestinations.emplace_back(new (std::nothrow) uint8_t[size_t(rows) * size_t(partRowBytes)]);
    if (!partDestinations.back()) return memFullErr;
  }
  return 0;
}

void MBlurTilesManager::DoTransformImage(const Parameters* p) {
  int32_t planes = 0;
  if (!StartBandPass(*this, p, planes)) return;
  const FilterRecord& record = *gFilterRecord;
  const Rect filter = record.filterRect;
  const int32_t width = filter.right - filter.left, height = filter.bottom - filter.top;
  const int32_t pad = TilePaddingSize(p), context = BandContext(p->maxTrailOff, p->doublePass != 0);
  struct Release { // the parts' destinations go with the manager
    MBlurTilesManager& m;
    ~Release() {
      for (size_t k = 1; k < m.transformers.size(); ++k)
        m.transformers[k]->src_image = m.transformers[k]->dest_image = nullptr;
    }
  } release{*this};
  WalkFullWidthBands(
      AntialiasBandRows(pad), pad, [&](const FullWidthBand& band, uint8_t* src, uint8_t* dst, int32_t rowBytes) {
        // The transformers see the band measured from the filter rectangle's corner, as the preview
        // sees its area.
        const int32_t top = band.paddedTop - filter.top, rows = band.paddedBottom - band.paddedTop;
        const int32_t ownTop = band.top - band.paddedTop, ownBottom = band.bottom - band.paddedTop;
        RunParts([&](int32_t k, int32_t n, MTileTransformer& part) {
          const Slice own = SliceOf(k, n, ownTop, ownBottom, 0);
          if (own.last <= own.first) return;
          // A pass without workers runs its one part on the first transformer, which holds the band.
          MTileTransformer& t = k == 0 ? *transformers.front() : part;
          const int32_t first = std::max(own.first - context, 0), last = std::min(own.last + context, rows);
          t.UpdateBuffers(top, 0, top + rows, width, rowBytes, rowBytes, record.depth);
          if (k > 0) {
            uint8_t* mine = partDestinations[size_t(k - 1)].get();
            std::memcpy(mine + ptrdiff_t(first) * rowBytes, src + ptrdiff_t(first) * rowBytes,
                        size_t(last - first) * size_t(rowBytes));
            t.src_image = src;
            t.dest_image = mine;
          }
          t.TransformTile(width, height, planes, 0, width, top + first, top + last, nullptr, nullptr, rowBytes,
                          rowBytes);
        });
        // The first part wrote its context into the band's destination too: every later part's own
        // rows go over it.
        RunParts([&](int32_t k, int32_t n, MTileTransformer&) {
          const Slice own = SliceOf(k, n, ownTop, ownBottom, 0);
          if (k == 0 || own.last <= own.first) return;
          std::memcpy(dst + ptrdiff_t(own.first) * rowBytes,
                      partDestinations[size_t(k - 1)].get() + ptrdiff_t(own.first) * rowBytes,
                      size_t(own.last - own.first) * size_t(rowBytes));
        });
      });
}

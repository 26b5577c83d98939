#include "Plugins/Quietpix/Source/MQuietpixTilesManager.h"

#include "Plugins/Quietpix/Source/PQuietpix.h"
#include "PluginsCommon/BandPassStart.h"
#include "PluginsCommon/PluginGlobals.h"

int32_t MQuietpixTilesManager::SetupForApply() {
  const Rect& filter = gFilterRecord->filterRect;
  const int32_t width = std::max(filter.right - filter.left, 1), height = std::max(filter.bottom - filter.top, 1);
  const int32_t pad = TilePaddingSize(gParams), bandRows = QuietpixBandRows(pad);
  // A part's rows: the largest piece of a band (the last one takes the remainder) and the margins.
  const int32_t rows = std::min(bandRows + 2 * pad, height);
  const int32_t partRows = std::min(LargestPiece(bandRows, PartCount(), QuietpixPieceRows(pad)) + 2 * pad, height);
  // The first transformer holds the band (the source every part reads, the destination every part
  // writes its own rows into); the others only their temporary buffers, so that the walk copies a
  // band into one destination, not into one per part.
  MTileTransformer& first = *transformers.front();
  if (const int32_t result = first.InitBuffersForApply(rows, width, Planes(), gFilterRecord->depth, false))
    return result;
  if (const int32_t result = first.AllocateBuffers(partRows, width)) return result;
  for (size_t k = 1; k < transformers.size(); ++k) {
    MTileTransformer& t = *transformers[k];
    t.InitBuffers(partRows, width, Planes(), gFilterRecord->depth);
    if (!t.buf1_image || !t.buf2_image) return memFullErr;
  }
  // The scan of the apply pass, for night mode's range.
  if (MScanSupport* scanner = dynamic_cast<MScanSupport*>(ProxyTileTransformer())) scanner->DoScan(&gStats, false);
  return 0;
}

void MQuietpixTilesManager::DoTransformImage(const Parameters* p) {
  struct Release {
    MQuietpixTilesManager& m;
    ~Release() {
      PQuietpix::sCleaned = nullptr;
      m.cleaned_.reset();
      m.readAlone = m.cleanedRead = nullptr;
    }
  } release{*this};
  int32_t planes = 0;
  if (!StartBandPass(*this, p, planes)) return;
  const FilterRecord& record = *gFilterRecord;
  const Rect filter = record.filterRect;
  if (p->cleanUp) {
    // The rows as they were: the walk runs ahead of every band that is written back. Outside the
    // parts, the parts read a share each.
    auto read = [this, filter](int32_t top, int32_t bottom, uint8_t* into, ptrdiff_t rowBytes, bool shared) {
      if (const int16_t error = ReadFullWidthRows(filter.top + top, filter.top + bottom, into, rowBytes, shared))
        throw int(error);
    };
    readAlone = [read](int32_t top, int32_t bottom, uint8_t* into, ptrdiff_t rowBytes) {
      read(top, bottom, into, rowBytes, false);
    };
    cleanedRead = [read](int32_t top, int32_t bottom, uint8_t* into, ptrdiff_t rowBytes) {
      read(top, bottom, into, rowBytes, true);
    };
    // At most a band with its margins and the next band's rows below them, and the row beyond.
    const int32_t pad = TilePaddingSize(p), rowsAtOnce = 2 * QuietpixBandRows(pad) + 2 * pad + 2;
    cleaned_ = std::make_unique<quietpix::CleanedRows>(PQuietpix::sData, MCtlSupport::ctl_array,
                                                       filter.right - filter.left, filter.bottom - filter.top, cleanedRead,
                                                       rowsAtOnce);
    PQuietpix::sCleaned = cleaned_.get();
  }
  const int32_t width = filter.right - filter.left, pad = TilePaddingSize(p), bandRows = QuietpixBandRows(pad);
  // With enough parts, the calling thread's part walks the clean-up over the next band while the
  // others filter this one, then joins them.
  const bool ahead = cleaned_ && PartCount() >= kPartsToWalkAhead;
  // Rows measured from the filter rectangle's top, as the clean-up walk counts them.
  auto nextRows = [&](const FullWidthBand& band) {
    return std::min(band.bottom + bandRows + pad, filter.bottom) - filter.top;
  };
  WalkFullWidthBandsInPieces(
      bandRows, pad, QuietpixPieceRows(pad),
      [&](const FullWidthBand& band) {
        const int32_t top = band.paddedTop - filter.top;
        if (cleaned_) cleaned_->Reach(top, band.paddedBottom - filter.top);
        if (ahead) cleaned_->Ready(top, nextRows(band));
      },
      [&](const FullWidthBand& band, int32_t k, int32_t n) {
        if (ahead && k == n - 1) cleaned_->Sweep(nextRows(band), readAlone);
      },
      [&](const FullWidthBand& band, Slice own, MTileTransformer& t, uint8_t* src, uint8_t* dst, int32_t rowBytes) {
        const int32_t top = band.paddedTop - filter.top, rows = band.paddedBottom - band.paddedTop;
        const int32_t first = std::max(own.first - pad, 0), last = std::min(own.last + pad, rows);
        static_cast<PQuietpix&>(t).TransformRows(planes, width, top + first, top + last, top + own.first,
                                                 top + own.last, src + ptrdiff_t(first) * rowBytes,
                                                 dst + ptrdiff_t(first) * rowBytes, rowBytes);
      });
}

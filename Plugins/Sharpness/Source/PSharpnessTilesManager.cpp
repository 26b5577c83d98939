#include "Plugins/Sharpness/Source/PSharpnessTilesManager.h"

#include <algorithm>

#include "Plugins/Sharpness/Source/PSharpness.h"
#include "Plugins/Sharpness/Source/SharpnessParameters.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"

PSharpnessTilesManager::PSharpnessTilesManager(bool isPreview) : MTilesManager(isPreview) {}

int32_t PSharpnessTilesManager::TilePaddingSize(const Parameters* p) { return std::clamp(p->blurSize, 0, 999); }

PSharpnessTilesManager::Band PSharpnessTilesManager::BandOf(int32_t i, int32_t top, int32_t bottom, int32_t padding) {
  Band band;
  band.top = top + kBandRows * i;
  band.bottom = std::min(band.top + kBandRows, bottom);
  band.paddedTop = std::max(band.top - padding, top);
  band.paddedBottom = std::min(band.bottom + padding, bottom);
  return band;
}

int32_t PSharpnessTilesManager::SetupForApply() {
  const int32_t planes = Planes();
  const int32_t padding = TilePaddingSize(gParams);
  const Rect& filter = gFilterRecord->filterRect;
  const int32_t width = filter.right - filter.left;
  const int32_t height = filter.bottom - filter.top;
  // Channels are dealt over the transformers the pass really has, and every one of them needs the
  // band count: the host's tile height decides how many there are.
  const int32_t count = int32_t(transformers.size());
  for (int32_t k = 0; k < count; ++k) {
    auto& sharpness = static_cast<PSharpness&>(*transformers[size_t(k)]);
    sharpness.SetDealing(k, count);
    sharpness.bandCount = BandCount(height);
  }
  for (auto& transformer : transformers) {
    if (const int32_t result = transformer->InitBuffersForApply(2 * padding + kBandRows, std::max(width, 1), planes,
                                                                gFilterRecord->depth, false))
      return result;
  }
  return 0;
}

void PSharpnessTilesManager::DoTransformImage(const Parameters* p) {
  const FilterRecord& record = *gFilterRecord;
  const Rect filter = record.filterRect;
  const int32_t width = filter.right - filter.left;
  if (width <= 0) {
    *gResult = -30100;
    return;
  }
  const int32_t height = filter.bottom - filter.top;
  const int32_t bands = BandCount(height);
  const int32_t planes = Planes();
  const int32_t bitsPerPixel = planes * record.depth;
  const int32_t rowBytes = bitsPerPixel / 8 * width;
  const int32_t bytesPerChannel = record.depth / 8;
  const int32_t padding = TilePaddingSize(p);

  SetGlobals(1, FilterCase(), planes);
  SetupTileData(record.imageMode, p, planes);
  for (auto& transformer : transformers) static_cast<PSharpness&>(*transformer).SetFilterOrigin(filter.left, filter.top);

  uint8_t* src = MBufferSupport::sSharedsrc_image;
  uint8_t* dst = MBufferSupport::sShareddest_image;
  const ReadChannelDesc* transparency = TargetedTransparency();
  for (int32_t i = 0; i < bands; ++i) {
    const Band band = BandOf(i, filter.top, filter.bottom, padding);
    const Rect padded{band.paddedTop, filter.left, band.paddedBottom, filter.right};
    if (const int16_t result = FillTileBuffer(padded, src, rowBytes * 8, bitsPerPixel, bytesPerChannel)) {
      *gResult = result;
      return;
    }
    for (auto& transformer : transformers) {
      transformer->UpdateBuffers(padded.top, padded.left, padded.bottom, padded.right, rowBytes, rowBytes, record.depth);
      transformer->CopySourceToDest();
      transformer->ResetConvolution();
    }
    try {
      TransformBand(width, height, planes, filter.left, filter.right, band.top, band.bottom, src, dst, rowBytes);
    } catch (...) {
      const int32_t code = CurrentExceptionCode();
      *gResult = int16_t(code != 0 ? code : -108);
      return;
    }
    const Rect own{band.top, filter.left, band.bottom, filter.right};
    uint8_t* ownRows = dst + ptrdiff_t(band.top - band.paddedTop) * rowBytes;
    WriteTileBuffer(own, ownRows, rowBytes * 8, bitsPerPixel, bytesPerChannel);
    if (transparency)
      WriteLayerData(transparency, ownRows + ptrdiff_t(planes - 1) * bytesPerChannel, own, rowBytes * 8, bitsPerPixel);
    if (*gResult != noErr) return;
    if (record.progressProc) record.progressProc(i + 1, bands);
    if (record.abortProc && record.abortProc()) {
      *gResult = userCanceledErr;
      return;
    }
  }
}

void PSharpnessTilesManager::TransformBand(int width, int height, int planes, int left, int right, int top, int bottom,
                                           uint8_t* src, uint8_t* dst, int rowBytes) {
  if (threads.empty()) {
    transformers.back()->TransformTile(width, height, planes, left, right, top, bottom, src, dst, rowBytes, rowBytes);
    return;
  }
  RunBandsOnWorkers(
      int32_t(threads.size()),
      [&](int32_t k) {
        threads[size_t(k)]->DoWork(width, height, planes, left, right, top, bottom, src, dst, rowBytes, rowBytes);
      },
      [&] {
        transformers.back()->TransformTile(width, height, planes, left, right, top, bottom, src, dst, rowBytes,
                                           rowBytes);
      });
}

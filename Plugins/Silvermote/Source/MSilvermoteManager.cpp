#include "Plugins/Silvermote/Source/MSilvermoteManager.h"

#include <algorithm>

#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"

Rect MSilvermoteManager::StripOf(int32_t k, const Rect& filter) {
  const int32_t top = filter.top + kStripRows * k;
  return Rect{top, filter.left, std::min(top + kStripRows, filter.bottom), filter.right};
}

int32_t MSilvermoteManager::SetupForApply() {
  const Rect& filter = gFilterRecord->filterRect;
  const int32_t width = std::max(filter.right - filter.left, 1);
  for (auto& transformer : transformers)
    if (const int32_t result = transformer->InitBuffersForApply(kStripRows, width, Planes(), gFilterRecord->depth, false))
      return result;
  return 0;
}

void MSilvermoteManager::DoTransformImage(const Parameters* p) {
  const FilterRecord& record = *gFilterRecord;
  const Rect filter = record.filterRect;
  const int32_t width = filter.right - filter.left;
  if (width <= 0) {
    *gResult = -30100;
    return;
  }
  const int32_t height = filter.bottom - filter.top;
  const int32_t strips = StripCount(height);
  const int32_t planes = Planes();
  const int32_t bitsPerPixel = planes * record.depth;
  const int32_t rowBytes = bitsPerPixel / 8 * width;
  const int32_t bytesPerChannel = record.depth / 8;

  SetupTileData(record.imageMode, p, planes);
  SetGlobals(1, FilterCase(), planes);
  if (strips == 0) return;

  MTileTransformer& transformer = *transformers.front();
  uint8_t* src = MBufferSupport::sSharedsrc_image;
  uint8_t* dst = MBufferSupport::sShareddest_image;
  const ReadChannelDesc* transparency = TargetedTransparency();
  for (int32_t k = 0; k < strips; ++k) {
    const Rect strip = StripOf(k, filter);
    if (const int16_t result = FillTileBuffer(strip, src, rowBytes * 8, bitsPerPixel, bytesPerChannel)) {
      *gResult = result;
      return;
    }
    transformer.UpdateBuffers(strip.top, strip.left, strip.bottom, strip.right, rowBytes, rowBytes, record.depth);
    transformer.CopySourceToDest();
    TransformTileForApply(width, height, planes, strip.left, strip.right, strip.top, strip.bottom, src, dst, rowBytes,
                          rowBytes);
    WriteTileBuffer(strip, dst, rowBytes * 8, bitsPerPixel, bytesPerChannel);
    if (transparency && *gResult == noErr)
      WriteLayerData(transparency, dst + ptrdiff_t(planes - 1) * bytesPerChannel, strip, rowBytes * 8, bitsPerPixel);
    if (*gResult != noErr) return;
    if (record.progressProc) record.progressProc(k + 1, strips);
    if (record.abortProc && record.abortProc()) {
      *gResult = userCanceledErr;
      return;
    }
  }
}

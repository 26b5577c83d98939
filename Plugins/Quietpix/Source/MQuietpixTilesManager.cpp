#include "Plugins/Quietpix/Source/MQuietpixTilesManager.h"

#include "Plugins/Quietpix/Source/PQuietpix.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"

void MQuietpixTilesManager::DoTransformImage(const Parameters* p) {
  struct Release {
    MQuietpixTilesManager& m;
    ~Release() {
      PQuietpix::sCleaned = nullptr;
      m.cleaned_.reset();
    }
  } release{*this};
  if (p->cleanUp) {
    const FilterRecord& record = *gFilterRecord;
    const Rect filter = record.filterRect;
    const int32_t planes = Planes();
    SetGlobals(1, FilterCase(), planes);
    SetupTileData(record.imageMode, p, planes);
    const int32_t pixelBits = planes * record.depth, bytesPerChannel = record.depth / 8;
    // The rows as they were: the walk runs ahead of every tile that is written back.
    auto read = [filter, pixelBits, bytesPerChannel](int32_t top, int32_t bottom, uint8_t* into, ptrdiff_t rowBytes) {
      Rect r = filter;
      r.top = filter.top + top;
      r.bottom = filter.top + bottom;
      if (const int16_t result = FillTileBuffer(r, into, int(rowBytes * 8), pixelBits, bytesPerChannel))
        throw int(result);
    };
    cleaned_ = std::make_unique<quietpix::CleanedRows>(PQuietpix::sData, MCtlSupport::ctl_array,
                                                       filter.right - filter.left, filter.bottom - filter.top, read);
    PQuietpix::sCleaned = cleaned_.get();
  }
  MNoiseTilesManager::DoTransformImage(p);
}

void MQuietpixTilesManager::TransformPaddedTile(int width, int height, int planes, int left, int right, int top,
                                                int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                                int dstRowBytes, int overlap) {
  if (cleaned_) cleaned_->Reach(top, bottom);
  MNoiseTilesManager::TransformPaddedTile(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes,
                                          dstRowBytes, overlap);
}

/*
 * Runs the apply pass by walking the filter rectangle in bands and giving each band to the
 * transformers, which share out its channels. SetupForApply comes first: it deals the channels,
 * sets the band count and sizes the buffers. DoTransformImage then prepares the tile data and the
 * filter origin before the walk, and TransformBand runs once per band, joining the transformers
 * through a LaneHub when there are worker threads.
 */
#include "Plugins/Sharpness/Source/PSharpnessTilesManager.h"

#include <algorithm>

#include "Plugins/Sharpness/Source/PSharpness.h"
#include "Plugins/Sharpness/Source/SharpnessParameters.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/PluginGlobals.h"

PSharpnessTilesManager::PSharpnessTilesManager(bool isPreview) : MTilesManager(isPreview) {}

// blurSize is in tenths of a pixel but is used here as a row count, so a radius of 0.3 pixels
// (blurSize 3) reads 3 extra rows and the largest setting reads 999.
int32_t PSharpnessTilesManager::TilePaddingSize(const Parameters* p) { return std::clamp(p->blurSize, 0, 999); }

int32_t PSharpnessTilesManager::SetupForApply() {
  const int32_t padding = TilePaddingSize(gParams);
  const Rect& filter = gFilterRecord->filterRect;
  const int32_t height = filter.bottom - filter.top;
  // Channels are dealt over the transformers the pass really has, and every one of them needs the
  // band count: the host's tile height decides how many there are.
  const int32_t count = int32_t(transformers.size());
  for (int32_t k = 0; k < count; ++k) {
    // The cast relies on BuildTileTransformer creating PSharpness objects only. With two
    // transformers and three channels, the first takes channels 0 and 2 and the second channel 1.
    auto& sharpness = static_cast<PSharpness&>(*transformers[size_t(k)]);
    sharpness.SetDealing(k, count);
    sharpness.bandCount = BandCount(height);
  }
  // Room for one band plus its padding above and below: blurSize 3 needs 106 rows.
  return SetupFullWidthBuffers(2 * padding + kBandRows);
}

void PSharpnessTilesManager::DoTransformImage(const Parameters* p) {
  const Rect filter = gFilterRecord->filterRect;
  const int32_t planes = Planes();
  SetGlobals(1, FilterCase(), planes);
  SetupTileData(gFilterRecord->imageMode, p, planes);
  for (auto& transformer : transformers) static_cast<PSharpness&>(*transformer).SetFilterOrigin(filter.left, filter.top);
  WalkFullWidthBands(kBandRows, TilePaddingSize(p), [&](const FullWidthBand& band, uint8_t* src, uint8_t* dst, int32_t rowBytes) {
    // Width and height are those of the whole filter rectangle; only top and bottom describe the
    // band.
    TransformBand(filter.right - filter.left, filter.bottom - filter.top, planes, filter.left, filter.right, band.top,
                  band.bottom, src, dst, rowBytes);
  });
}

void PSharpnessTilesManager::TransformBand(int width, int height, int planes, int left, int right, int top, int bottom,
                                           uint8_t* src, uint8_t* dst, int rowBytes) {
  // Without workers no hub is set, so the stages run in one lane on the calling thread.
  if (threads.empty()) {
    transformers.back()->TransformTile(width, height, planes, left, right, top, bottom, src, dst, rowBytes, rowBytes);
    return;
  }
  LaneHub hub(int32_t(transformers.size()));
  for (auto& transformer : transformers) static_cast<PSharpness&>(*transformer).SetLaneHub(&hub);
  // Clears the hub pointers on the way out, also when an exception is thrown. Being declared after
  // hub, it is destroyed before it, so no transformer is left pointing at a dead hub.
  struct Unset {
    std::vector<std::unique_ptr<MTileTransformer>>& transformers;
    ~Unset() {
      for (auto& transformer : transformers) static_cast<PSharpness&>(*transformer).SetLaneHub(nullptr);
    }
  } unset{transformers};
  // The callbacks hold references to this function's arguments and locals, so the workers must
  // have finished before it returns.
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

// The Sharpness transformer: blurs the tile with the recursive Gaussian (a work array with a
// 25-sample margin on every side), sharpens each pixel against its blur by one of four methods (or
// shows the blur), then smooths jags, fades along the graduated direction and draws the preview's
// marks. In the apply pass every transformer gets the same band and works on its own channels.
#pragma once

#include <cstdint>
#include <memory>

#include "Plugins/Sharpness/Source/LaneHub.h"
#include "Plugins/Sharpness/Source/SharpenMath.h"
#include "PluginsCommon/RecursiveGaussian.h"
#include "PluginsCommon/MArraySupport.h"
#include "PluginsCommon/MTileTransformer.h"

struct SharpnessTileData {
  float depthScale = 1;
  int32_t elementSize = 2; // blur-array element: 2 bytes for 8-bit images, 4 for 16-bit
  int32_t maxValue = 255;
  int32_t halfValue = 127;
  bool isLab = false;
  bool isCMYK = false;
};

class PSharpness final : public MTileTransformer, public MArraySupport {
public:
  explicit PSharpness(bool isPreview);

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight, int planes2,
                     bool isPreview) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  // This transformer handles channels index, index + count, ...; the tiles manager deals them over
  // the transformers the pass has.
  void SetDealing(int32_t index, int32_t count) {
    dealIndex = index;
    dealCount = count > 0 ? count : 1;
  }
  // The lanes of the band the apply pass runs next, shared by its transformers; none: every stage
  // runs in one lane.
  void SetLaneHub(LaneHub* hub) { laneHub = hub; }
  // The apply pass's band coordinates are the document's; the fade runs over the filter rectangle.
  void SetFilterOrigin(int32_t left, int32_t top) {
    filterLeft = left;
    filterTop = top;
  }

  static SharpnessTileData sData;
  static constexpr int kBlurSlot = 4;
  static constexpr int32_t kMargin = 25;

  int32_t cacheLeft = -1;
  int32_t cacheTop = -1;
  int32_t cacheScale = -1;
  int32_t cacheThreshold = -1;
  int32_t bandCounter = 1;
  int32_t bandCount = 1;

private:
  struct Frame;
  template <class Element>
  void RunPixelStages(const Frame& f);
  bool EnsureBlurArray(const Frame& f);

  int32_t dealIndex = 0;
  int32_t dealCount = 1;
  int32_t filterLeft = 0;
  int32_t filterTop = 0;
  LaneHub* laneHub = nullptr;
  // The backward start of the edge-consistent runs, for the radius it was made for.
  int32_t backwardRadius = -1;
  recursive_gaussian::BackwardStart backwardStart{};
  // The method's amounts for the settings it was made for.
  std::unique_ptr<sharpness::AmountTable> amounts;
};

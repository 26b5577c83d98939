// The Glasswarp transformer: one TransformTile over the whole image (apply) or the whole preview,
// and the tiles manager that hands it the whole filter rectangle at once.
#pragma once

#include <cstdint>
#include <vector>

#include "Plugins/Glasswarp/Source/GlasswarpParameters.h"
#include "Plugins/Glasswarp/Source/GlasswarpStages.h"
#include "PluginsCommon/MTileTransformer.h"
#include "PluginsCommon/MTilesManager.h"

class PGlasswarp final : public MTileTransformer {
public:
  struct TileData {
    double scale = 1.0; // 1 or 32768 / 255; the transform does not use it
    const Parameters* params = nullptr;
    int32_t maxValue = 255;
    int32_t midValue = 128;
    bool isLab = false;
  };

  explicit PGlasswarp(bool isPreview) : MTileTransformer(isPreview, 1, 1) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;
  bool updateProgress(int step, int total) override;

  // The settings the control slots carry, the grid only in the preview.
  static glasswarp::WarpSettings SettingsFromSlots(const int32_t* slots, bool isPreview);

  static TileData sData;
};

// The apply pass asks the host once for the whole filter rectangle with all planes and corrects
// it in that one buffer. The preview corrects the whole filter rectangle at the preview scale in
// buffers of its own and shows the visible area of that result: pixels that move into the view
// come from outside it, not from the view's edge.
class MFullTilesManager final : public MTilesManager {
public:
  explicit MFullTilesManager(bool isPreview) : MTilesManager(isPreview) {}

  // The pass works in the host's own buffer of the rectangle: nothing to set up.
  int32_t SetupForApply() override { return 0; }
  void DoTransformImage(const Parameters* p) override;

protected:
  Rect TransformProxyArea(MTileTransformer& t, int width, int height, int planes, int left, int right, int top,
                          int bottom, uint8_t* src, uint8_t* dst, int rowBytes) override;

private:
  // Sized for each pass from the rectangle it covers, so no magnification, resize or selection
  // offset can address past them.
  std::vector<uint8_t> wholeSource, wholeResult;
};

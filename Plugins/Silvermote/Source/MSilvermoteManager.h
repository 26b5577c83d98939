// The Silvermote passes. The preview is the framework's. The apply pass walks the filter rectangle
// in full-width strips of 100 rows from the top, each handed whole to the one transformer: the
// grain of a strip continues from the last grain row of the strip above, and each grain row from
// the end of the row above. The host's tile size and thread count play no part.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/MTilesManager.h"

class MSilvermoteManager final : public MTilesManager {
public:
  explicit MSilvermoteManager(bool isPreview) : MTilesManager(isPreview) {}

  int32_t SetupForApply() override;
  void DoTransformImage(const Parameters* p) override;

  static constexpr int32_t kStripRows = 100;
  static int32_t StripCount(int32_t height) { return FullWidthBandCount(height, kStripRows); }
  // Rows top + 100 k up to the next strip or the bottom.
  static Rect StripOf(int32_t k, const Rect& filter);
};

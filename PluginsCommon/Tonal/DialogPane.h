// The shared tonal steps' way to the open dialog: read-out texts, histogram bitmap and pointer,
// through the framework's dialog glue. Without a dialog every request goes nowhere.
#pragma once

#include "PluginsCommon/Tonal/TonalTypes.h"

namespace tonal {

class DialogPane final : public PreviewPane {
 public:
  void SetText(int32_t id, const char* text) override;
  int32_t HistogramWidth(int32_t ctl) override;
  int32_t HistogramHeight(int32_t ctl) override;
  void StartHistogram(int32_t ctl) override;
  void SetHistogramPixel(int32_t x, int32_t y, const RGBColor& color) override;
  void EndHistogram(int32_t ctl) override;
  int32_t PointerX() override;
  int32_t PointerY() override;
  void SetCrosshairCursor() override;
};

} // namespace tonal

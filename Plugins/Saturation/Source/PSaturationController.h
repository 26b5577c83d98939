// The Saturation plug-in's dialog: its mode popup and the chroma threshold it enables, the per-hue
// amounts and the three resets. The record's plain fields, the dropper, preview-click, pane, hue
// swatches, mask and brightness-range methods come from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Saturation/Source/SaturationParameters.h"

namespace saturation_dialog {

inline constexpr int32_t kModePopup = tonal_dialog::RowTag(kParameterRows, "SatM");
inline constexpr int32_t kChromaThresholdSlider = tonal_dialog::RowTag(kParameterRows, "SatT");
inline constexpr int32_t kChromaThresholdLabel = 4001;
inline constexpr int32_t kSaturateSlider = tonal_dialog::RowTag(kParameterRows, "SatP");
inline constexpr int32_t kFirstHueSlider = tonal_dialog::RowTag(kParameterRows, "ColM"); // Magenta..Blue
inline constexpr int32_t kHueSliderCount = 7;
inline constexpr int32_t kResetSaturationButton = 900;
inline constexpr int32_t kResetColorsButton = 901;
inline constexpr int32_t kTargetSlider = tonal_dialog::RowTag(kParameterRows, "Targ");

// The hue swatches are text fields; moving a hue slider redraws the preview.
inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Saturation", .aboutName = "QL Saturation Plug-in 8.1", .alerts = {.blacks = -1, .whites = -1},
    .brightnessTargetSlider = kTargetSlider, .brightnessSoftness = true,
};

} // namespace saturation_dialog

class PSaturationController : public TonalControllerFor<saturation_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  void doResetSaturation();
  void doResetColors();
  // The chroma threshold is used by the two chroma modes only.
  void doSaturationMode();
  // The tone weights back to 100 %.
  void doResetCorrection() override;
  RGBColor hueSwatchColor(int32_t value) const override { return CalculateColor(value, 0, 255); }

private:
  void setOwnParameters(const Parameters& p) override;
};

// The Contrast plug-in's dialog: its contrast sliders, the grey-image rule for the colour controls,
// its colour-swatch hue swatches and its tonal weights. The record's plain fields, the dropper,
// read-out, histogram pane, mask and brightness-range sliders come from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Contrast/Source/ContrastParameters.h"

namespace contrast_dialog {

inline constexpr int32_t kGeneralContrastSlider = 1001;
inline constexpr int32_t kResetGeneralButton = 900;
inline constexpr int32_t kBWContrastSlider = 1002; // then midtones, shift, expand black, expand white
inline constexpr int32_t kShiftSlider = 1004;
inline constexpr int32_t kResetBWButton = 902;
inline constexpr int32_t kWarmContrastSlider = 1008; // then cold, red, green, yellow
inline constexpr int32_t kResetColorButton = 901;
inline constexpr int32_t kSaturatedSlider = 1206;
inline constexpr int32_t kUnsaturatedSlider = 1207;
inline constexpr int32_t kWholeRangeButton = 5013;
inline constexpr int32_t kTargetSlider = 1313;
inline constexpr int32_t kFromHueSwatch = 3309;
inline constexpr int32_t kToHueSwatch = 3310;
inline constexpr int32_t kLightsSlider = 1202; // then midtones, darks

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Contrast", .aboutName = "QL Contrast Plug-in 6.5", .alerts = tonal_dialog::kWhitesFirstAlerts,
    .fromHueSwatch = kFromHueSwatch,
    .toHueSwatch = kToHueSwatch,
    .rangeSwitchesHueSwatches = false,
    .brightnessTargetSlider = kTargetSlider,
    .wholeRangeButton = kWholeRangeButton,
};

} // namespace contrast_dialog

class PContrastController : public TonalControllerFor<contrast_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;
  // This dialog's hue swatches are colour swatches, not the text-field swatches of the base.
  void doInvertColorRange(QObject* sender) override;

  void doResetBWContrast();
  void doResetColorContrast();
  RGBColor hueSwatchColor(int32_t value) const override { return CalculateColor(value, 0, 255); }
  void setColorSwatch(int32_t value, int32_t swatchTag) override;

  void doBrightnessRangeAll();
  // The zone button resets the three tonal weights to full.
  void doResetCorrection() override;

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;
  void setColorControls(const Parameters& p);
  void enableColorSliders(bool enable);
};

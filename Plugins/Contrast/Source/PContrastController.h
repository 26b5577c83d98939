// The Contrast plug-in's dialog: its contrast sliders, the grey-image rule for the colour controls,
// its colour-swatch hue swatches and its tonal weights. The record's plain fields, the dropper,
// read-out, histogram pane, mask and brightness-range sliders come from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Contrast/Source/ContrastParameters.h"

namespace contrast_dialog {

inline constexpr int32_t kGeneralContrastSlider = tonal_dialog::RowTag(kParameterRows, "GenC");
inline constexpr int32_t kResetGeneralButton = 900;
// The first of five, then midtones, shift, expand black, expand white.
inline constexpr int32_t kBWContrastSlider = tonal_dialog::RowTag(kParameterRows, "BWCo");
inline constexpr int32_t kShiftSlider = tonal_dialog::RowTag(kParameterRows, "ShBW");
inline constexpr int32_t kResetBWButton = 902;
// The first of five, then cold, red, green, yellow.
inline constexpr int32_t kWarmContrastSlider = tonal_dialog::RowTag(kParameterRows, "WrmC");
inline constexpr int32_t kResetColorButton = 901;
inline constexpr int32_t kSaturatedSlider = tonal_dialog::RowTag(kParameterRows, "SatC");
inline constexpr int32_t kUnsaturatedSlider = tonal_dialog::RowTag(kParameterRows, "UnSC");
inline constexpr int32_t kWholeRangeButton = 5013;
inline constexpr int32_t kTargetSlider = tonal_dialog::RowTag(kParameterRows, "Targ");
inline constexpr int32_t kFromHueSwatch = 3309;
inline constexpr int32_t kToHueSwatch = 3310;
// The first of three, then midtones, darks.
inline constexpr int32_t kLightsSlider = tonal_dialog::RowTag(kParameterRows, "Lite");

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

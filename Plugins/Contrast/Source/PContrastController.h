// The Contrast plug-in's dialog: moves the Parameters record to and from the layout's controls and
// answers the controls' actions. The dropper, read-out, histogram pane, mask and brightness-range
// sliders come from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "PluginsCommon/Tonal/BrightnessRange.h"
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
inline constexpr int32_t kBrightnessRangeHint = 5002;
inline constexpr int32_t kWholeRangeButton = 5013;
inline constexpr int32_t kDarkLimitSlider = 1350;
inline constexpr int32_t kLightLimitSlider = 1351;
inline constexpr int32_t kTargetSlider = 1313;
inline constexpr tonal_dialog::BrightnessRangeSliders kRangeSliders{kDarkLimitSlider, kLightLimitSlider,
                                                               kTargetSlider};
inline constexpr int32_t kDarkLimitLabel = 4100;
inline constexpr int32_t kLightLimitLabel = 4101;
inline constexpr int32_t kTargetLabel = 4103;
inline constexpr int32_t kSoftnessSlider = 1303;
inline constexpr int32_t kFromHueSwatch = 3309;
inline constexpr int32_t kToHueSwatch = 3310;
inline constexpr int32_t kRangeHintLabel = 3303;
inline constexpr int32_t kFromColorLabel = 3306; // then the to-colour and softness labels
inline constexpr int32_t kSwapRangeButton = 3311;
inline constexpr int32_t kLightsSlider = 1202; // then midtones, darks
inline constexpr int32_t kResetWeightsButton = 3205;
inline constexpr int32_t kWhitesAlertCheckBox = 3201;
inline constexpr int32_t kBlacksAlertCheckBox = 3202;
inline constexpr int32_t kBlacksAlertSwatch = 3203;
inline constexpr int32_t kWhitesAlertSwatch = 3204;
inline constexpr int32_t kGraduatedCheckBox = 3101;
inline constexpr int32_t kDirectionSlider = 1101;
inline constexpr int32_t kMidpointSlider = 1102;
inline constexpr int32_t kGradContrastSlider = 1103;
inline constexpr int32_t kShowDirectionCheckBox = 3102;
inline constexpr int32_t kPhotoModeCheckBox = 3103;

} // namespace contrast_dialog

class PContrastController : public PTonalController {
public:
  QString nibName() override;
  QString pluginAboutName() override;
  int32_t flags() override;
  void getParameters(Parameters* params) override;
  void setParameters(Parameters* params) override;
  void controlChanged(QObject* sender) override;
  void doUseColorRange(QObject* sender) override;
  // This dialog's hue swatches are colour swatches, not the text-field swatches of the base.
  void doInvertColorRange(QObject* sender) override;

  void doResetBWContrast();
  void doResetColorContrast();
  void doColorRange();
  RGBColor hueSwatchColor(int32_t value) const override { return CalculateColor(value, 0, 255); }
  void setColorSwatch(int32_t value, int32_t swatchTag) override;

  // ---- Brightness range, mask and tonal weights
  tonal_dialog::BrightnessRangeSliders brightnessRangeSliders() const override { return contrast_dialog::kRangeSliders; }
  void doBrightnessRangeAll();
  void doUseBrightnessRange(QObject* sender);
  // Either range makes the mask usable, not only the colour range.
  void doResetCorrection();

private:
  void setColorControls(const Parameters& p);
  void enableColorSliders(bool enable);
};

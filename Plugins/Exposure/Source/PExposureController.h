// The Exposure plug-in's dialog: moves the Parameters record to and from the layout's controls and
// answers their actions. The dropper, preview-click, pane, mask and brightness-range methods come
// from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "PluginsCommon/Tonal/BrightnessRange.h"
#include "Plugins/Exposure/Source/ExposureParameters.h"

namespace exposure_dialog {

// The exposure slider counts hundredths of a stop (sliders hold integers); its field shows stops.
inline constexpr int32_t kExposureSlider = 1001;
inline constexpr int32_t kExposureField = 2001;
inline constexpr int32_t kOffsetSlider = 1002;
inline constexpr int32_t kShadowDepthSlider = 1003;
inline constexpr int32_t kSaturationSlider = 1000;
inline constexpr int32_t kSaturationLabel = 4003;
inline constexpr int32_t kPreserveDynamicsCheckBox = 3300;
inline constexpr int32_t kResetExposureButton = 900;
inline constexpr int32_t kHighlightsSlider = 1201; // then lights, midtones, darks, blacks
inline constexpr int32_t kResetZonesButton = 3205;
inline constexpr int32_t kBlacksAlertCheckBox = 3201;
inline constexpr int32_t kWhitesAlertCheckBox = 3202;
inline constexpr int32_t kBlacksAlertSwatch = 3203;
inline constexpr int32_t kWhitesAlertSwatch = 3204;
inline constexpr int32_t kBrightnessRangeHint = 5002;
inline constexpr int32_t kDarkLimitSlider = 1350;
inline constexpr int32_t kLightLimitSlider = 1351;
inline constexpr int32_t kTargetSlider = 1353;
inline constexpr tonal_dialog::BrightnessRangeSliders kRangeSliders{kDarkLimitSlider, kLightLimitSlider,
                                                               kTargetSlider};
inline constexpr int32_t kDarkLimitLabel = 4100;
inline constexpr int32_t kLightLimitLabel = 4101;
inline constexpr int32_t kTargetLabel = 4103;
inline constexpr int32_t kSoftnessSlider = 1303;
inline constexpr int32_t kInvertRangeButton = 3311;
inline constexpr int32_t kRangeHintLabel = 3303;
inline constexpr int32_t kFromColorLabel = 3306; // then the to-colour and softness labels
inline constexpr int32_t kGraduatedCheckBox = 3101;
inline constexpr int32_t kDirectionSlider = 1101;
inline constexpr int32_t kMidpointSlider = 1102;
inline constexpr int32_t kContrastSlider = 1103;
inline constexpr int32_t kShowDirectionCheckBox = 3102;
inline constexpr int32_t kPhotoModeCheckBox = 3103;

} // namespace exposure_dialog

class PExposureController : public PTonalController {
public:
  // Also gives the exposure field its two-decimal formatter.
  void awakeFromNib() override;
  QString nibName() override;
  QString pluginAboutName() override;
  int32_t flags() override;
  void getParameters(Parameters* params) override;
  void setParameters(Parameters* params) override;
  void controlChanged(QObject* sender) override;
  void doUseColorRange(QObject* sender) override;

  void doResetExposure();
  void doUseBrightnessRange(QObject* checkBox);
  // The mask controls follow the brightness range as well as the hue range.
  void doColorRange();
  void doBrightnessRange();
  void doSetColorSwatch(int32_t checkBoxTag, int32_t swatchTag);

  // The hue swatches show this filter's colour; neither redraws the preview.
  RGBColor hueSwatchColor(int32_t value) const override { return CalculateColor(value, 0, 255); }
  void updateColorSwatch(int32_t value, int32_t swatchTag);
  tonal_dialog::BrightnessRangeSliders brightnessRangeSliders() const override { return exposure_dialog::kRangeSliders; }
  void doResetCorrection();

private:
  void setHueRangeControls(const Parameters& p);
  void pairExposureSliderWithField(int32_t senderTag);
};

// The Brightness plug-in's dialog: moves the Parameters record to and from the layout's controls
// and answers the controls' actions; the shared dropper, colour-range and pane methods come from
// PTonalController.
#pragma once

#include "Plugins/Brightness/Source/BrightnessParameters.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace brightness_dialog {

inline constexpr int32_t kBrightnessSlider = 1001;
inline constexpr int32_t kOffsetSlider = 1002;
inline constexpr int32_t kPreserveColorsSlider = 1003;
inline constexpr int32_t kPreserveColorsLabel = 4003;
inline constexpr int32_t kResetBrightnessButton = 900;
inline constexpr int32_t kWhitesSlider = 1201; // then lights, midtones, darks, blacks
inline constexpr int32_t kResetZonesButton = 3205;
inline constexpr int32_t kSoftnessSlider = 1303;
inline constexpr int32_t kSwapRangeButton = 3311;
inline constexpr int32_t kRangeHintLabel = 3303;
inline constexpr int32_t kFromColorLabel = 3306; // then the to-colour and softness labels
inline constexpr int32_t kGraduatedCheckBox = 3101;
inline constexpr int32_t kDirectionSlider = 1101;
inline constexpr int32_t kMidpointSlider = 1102;
inline constexpr int32_t kContrastSlider = 1103;
inline constexpr int32_t kShowDirectionCheckBox = 3102;
inline constexpr int32_t kPhotoModeCheckBox = 3103;
inline constexpr int32_t kWhitesAlertCheckBox = 3201;
inline constexpr int32_t kBlacksAlertCheckBox = 3202;
inline constexpr int32_t kBlacksAlertSwatch = 3203;
inline constexpr int32_t kWhitesAlertSwatch = 3204;

} // namespace brightness_dialog

class PBrightnessController : public PTonalController {
public:
  QString nibName() override;
  QString pluginAboutName() override;
  int32_t flags() override;
  void getParameters(Parameters* params) override;
  void setParameters(Parameters* params) override;
  void controlChanged(QObject* sender) override;
  void doUseColorRange(QObject* sender) override;

  void doResetBrightness();
  void doResetCorrection();

private:
  void setColorRangeControls(const Parameters& p);
};

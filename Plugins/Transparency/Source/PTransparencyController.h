// The Transparency plug-in's dialog: the brightness mode as four radio buttons, the amount, the
// brightness range (used by the two range modes only) with its reset, and the colour windows.
#pragma once

#include "Plugins/Transparency/Source/TransparencyParameters.h"
#include "PluginsCommon/Tonal/BrightnessRange.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace transparency_dialog {

using tonal_dialog::RowTag;

inline constexpr int32_t kTransparencySlider = RowTag(kParameterRows, "TrPC");
inline constexpr int32_t kSpreadSlider = RowTag(kParameterRows, "Sprd");
inline constexpr int32_t kDarkLimitSlider = RowTag(kParameterRows, "DkLm");
inline constexpr int32_t kLightLimitSlider = RowTag(kParameterRows, "LtLm");
inline constexpr int32_t kSoftnessSlider = RowTag(kParameterRows, "Soft");
inline constexpr int32_t kTargetSlider = RowTag(kParameterRows, "Targ");
inline constexpr int32_t kDisableCheckBox = RowTag(kParameterRows, "Diss");
inline constexpr int32_t kForegroundCheckBox = RowTag(kParameterRows, "MFor");
inline constexpr int32_t kBackgroundCheckBox = RowTag(kParameterRows, "MBgr");
// Lights, Darks, Midtones, DarksLights: the order of `transparencyMode`.
inline constexpr int32_t kModeButtons[] = {901, 902, 903, 904};
inline constexpr int32_t kModeGroup = 910;
inline constexpr int32_t kResetRangeButton = 900;
inline constexpr int32_t kRangeHint = 5002;
// Each range slider with its label.
inline constexpr std::pair<int32_t, int32_t> kRangeSliders[] = {
    {kDarkLimitSlider, 4100}, {kLightLimitSlider, 4101}, {kSoftnessSlider, 4102}, {kTargetSlider, 4103}};

inline constexpr tonal_dialog::PlainDialogLayout kLayout{.nib = "Transparency", .aboutName = "QL Transparency Plug-in 4.1"};

} // namespace transparency_dialog

class PTransparencyController : public RowsControllerFor<transparency_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  void doReset();
  void doRadioButtons();
  void doUseBrightnessRange(bool enable);
  void setupBrightnessRangeSliders(int32_t dark, int32_t light, int32_t target);
  void doBrightnessDarkLimit();
  void doBrightnessLightLimit();
  void doBrightnessTarget();

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;
  void moveBrightnessRange(brightness_range::Sliders (*rule)(brightness_range::Sliders));
};

// The Brightness plug-in's dialog: its own sliders and the grey-image rule for the colour range;
// the record's plain fields and the shared panes come from PTonalController.
#pragma once

#include "Plugins/Brightness/Source/BrightnessParameters.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace brightness_dialog {

inline constexpr int32_t kBrightnessSlider = tonal_dialog::RowTag(kParameterRows, "BrtP");
inline constexpr int32_t kOffsetSlider = tonal_dialog::RowTag(kParameterRows, "BrtO");
inline constexpr int32_t kPreserveColorsSlider = tonal_dialog::RowTag(kParameterRows, "Pres");
inline constexpr int32_t kPreserveColorsLabel = 4003;
inline constexpr int32_t kResetBrightnessButton = 900;

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Brightness", .aboutName = "QL Brightness Plug-in 4.3", .alerts = tonal_dialog::kWhitesFirstAlerts};

} // namespace brightness_dialog

class PBrightnessController : public TonalControllerFor<brightness_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;
  void doResetBrightness();

private:
  void setOwnParameters(const Parameters& p) override;
};

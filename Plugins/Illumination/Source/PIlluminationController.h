// The Illumination plug-in's dialog: the direction set by a right click in the preview, the
// transparency option offered only where the layer has one, the brightness slider relabelled while
// it fades instead, and the resets. The record's plain fields, the dropper, the pane and the alert
// swatches come from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Illumination/Source/IlluminationParameters.h"

namespace illumination_dialog {

inline constexpr int32_t kLightDirectionSlider = tonal_dialog::RowTag(kParameterRows, "Gl01");
inline constexpr int32_t kTransparencyCheckBox = tonal_dialog::RowTag(kParameterRows, "Trns");
inline constexpr int32_t kRaiseBrightnessLabel = 4005;
inline constexpr int32_t kResetAllButton = 900;

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Illumination", .aboutName = "QL Glowsmith Plug-in 1.4", .alerts = tonal_dialog::kWhitesFirstAlerts,
    .graduated = false, .colorRange = false,
};

} // namespace illumination_dialog

class PIlluminationController : public TonalControllerFor<illumination_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;
  void doRightClickInProxy(const Toolkit::Notification& notification) override;

  // The lighting sliders back to the defaults; the weights, alerts and boxes stay.
  void doResetAll();
  // The three weights to full.
  void doResetCorrection() override;
  void doTransparencyChange();

private:
  void setOwnParameters(const Parameters& p) override;
};

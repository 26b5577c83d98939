// The Vignetting plug-in's dialog: the circle and corner shape, the edge and centre amounts with
// the transparency switch that turns the darken sliders into transparency sliders, the tone
// weights, the alerts and the picked point's read-out.
#pragma once

#include "Plugins/Vignetting/Source/VignettingParameters.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace vignetting_dialog {

inline constexpr int32_t kResetShapeButton = 900;
inline constexpr int32_t kTransparencyCheckBox = tonal_dialog::RowTag(kParameterRows, "Trns");
inline constexpr int32_t kResetEdgesButton = 902;
inline constexpr int32_t kResetCentreButton = 903;
inline constexpr int32_t kDarkenEdgesLabel = 4011;
inline constexpr int32_t kDarkenCentreLabel = 4015;

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Vignetting", .aboutName = "QL Vignetting Plug-in 3.1", .alerts = tonal_dialog::kWhitesFirstAlerts,
    .graduated = false, .colorRange = false,
};

} // namespace vignetting_dialog

class PVignettingController : public TonalControllerFor<vignetting_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  void doResetRingfade();
  void doResetEdges();
  void doResetCenter();
  // The tone weights back to 100: the weighting then does nothing.
  void doResetCorrection() override;
  // The darken sliders' labels say what the amounts act on.
  void doTransparency();

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;
};

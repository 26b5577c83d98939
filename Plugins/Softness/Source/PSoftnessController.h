// The Softness dialog: the effect and spread, the three tone weights with their reset, and the
// graduated effect, aimed by a right click in the preview.
#pragma once

#include "Plugins/Softness/Source/SoftnessParameters.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace softness_dialog {

using tonal_dialog::RowTag;

inline constexpr int32_t kEffectSlider = RowTag(kParameterRows, "EfPC");
inline constexpr int32_t kSpreadSlider = RowTag(kParameterRows, "Sprd");
inline constexpr int32_t kWeightSliders[] = {RowTag(kParameterRows, "Lite"), RowTag(kParameterRows, "MidT"),
                                             RowTag(kParameterRows, "Dark")};
inline constexpr int32_t kGraduatedCheckBox = RowTag(kParameterRows, "GRDu");
inline constexpr int32_t kDirectionSlider = RowTag(kParameterRows, "GRDi");
inline constexpr int32_t kResetWeightsButton = 3205;
inline constexpr int32_t kFullWeight = 100;

// No temporary preview buffers.
inline constexpr tonal_dialog::PlainDialogLayout kLayout{
    .nib = "Mistveil", .aboutName = "QL Mistveil Plug-in 3.3", .flags = 1};

} // namespace softness_dialog

class PSoftnessController : public RowsControllerFor<softness_dialog::kLayout, kParameterRows> {
public:
  // The preview reports right clicks, which aim the graduated effect.
  bool init() override;
  void controlChanged(QObject* sender) override;

  // The three tone weights back to full.
  void doResetCorrection();

private:
  void setOwnParameters(const Parameters& p) override;
};

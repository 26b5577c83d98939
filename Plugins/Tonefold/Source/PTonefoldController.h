// The Tonefold plug-in's dialog: its two resets and the saturation that one-channel images do not
// offer. The record's plain fields, the alerts, the graduated effect, the dropper, preview-click
// and pane methods come from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Tonefold/Source/TonefoldParameters.h"

namespace tonefold_dialog {

inline constexpr int32_t kShadowExposureSlider = tonal_dialog::RowTag(kParameterRows, "ShEx");
inline constexpr int32_t kUnderexposureSlider = tonal_dialog::RowTag(kParameterRows, "ShFc");
inline constexpr int32_t kHighlightExposureSlider = tonal_dialog::RowTag(kParameterRows, "HiEx");
inline constexpr int32_t kOverexposureSlider = tonal_dialog::RowTag(kParameterRows, "HiFc");
inline constexpr int32_t kOffsetSlider = tonal_dialog::RowTag(kParameterRows, "Offs");
inline constexpr int32_t kBlackPointSlider = tonal_dialog::RowTag(kParameterRows, "BlPt");
inline constexpr int32_t kShadowDepthSlider = tonal_dialog::RowTag(kParameterRows, "ShDP");
inline constexpr int32_t kShadowThresholdSlider = tonal_dialog::RowTag(kParameterRows, "ShTh");
inline constexpr int32_t kSaturationSlider = tonal_dialog::RowTag(kParameterRows, "SatP");
inline constexpr int32_t kSaturationLabel = 904;
inline constexpr int32_t kResetExposureButton = 900;
inline constexpr int32_t kResetRangeButton = 901;

// The alerts paint fixed colours: no swatches. No colour range.
inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Tonefold", .aboutName = "QL Tonefold Plug-in 2.3", .alerts = tonal_dialog::kWhitesFirstAlerts,
    .alertSwatches = false, .colorRange = false,
};

} // namespace tonefold_dialog

class PTonefoldController : public TonalControllerFor<tonefold_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  // The four exposure sliders back to their defaults.
  void doResetExposure();
  // The offset, black point, shadow depth and threshold back to their defaults.
  void doResetRange();

private:
  void setOwnParameters(const Parameters& p) override;
};

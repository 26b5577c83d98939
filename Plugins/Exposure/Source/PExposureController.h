// The Exposure plug-in's dialog: its exposure slider and two-decimal field, its reset, and the
// grey-image rule for the hue range and saturation. The record's plain fields, the dropper,
// preview-click, pane, mask and brightness-range methods come from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Exposure/Source/ExposureParameters.h"

namespace exposure_dialog {

// The exposure slider counts hundredths of a stop (sliders hold integers); its field shows stops.
inline constexpr int32_t kExposureSlider = tonal_dialog::RowTag(kParameterRows, "ExSt");
inline constexpr int32_t kExposureField = 2001;
inline constexpr int32_t kOffsetSlider = tonal_dialog::RowTag(kParameterRows, "OffV");
inline constexpr int32_t kShadowDepthSlider = tonal_dialog::RowTag(kParameterRows, "Shad");
inline constexpr int32_t kSaturationSlider = tonal_dialog::RowTag(kParameterRows, "SatP");
inline constexpr int32_t kSaturationLabel = 4003;
inline constexpr int32_t kPreserveDynamicsCheckBox = tonal_dialog::RowTag(kParameterRows, "Expr");
inline constexpr int32_t kResetExposureButton = 900;
inline constexpr int32_t kTargetSlider = tonal_dialog::RowTag(kParameterRows, "Targ");

// The hue swatches show this filter's colour; neither redraws the preview.
inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Exposure", .aboutName = "QL Exposure Plug-in 7.5", .alerts = tonal_dialog::kBlacksFirstAlerts,
    .swatchRedrawsPreview = false,
    .brightnessTargetSlider = kTargetSlider,
};

} // namespace exposure_dialog

class PExposureController : public TonalControllerFor<exposure_dialog::kLayout, kParameterRows> {
public:
  // Also gives the exposure field its two-decimal formatter.
  void awakeFromNib() override;
  void controlChanged(QObject* sender) override;

  void doResetExposure();
  RGBColor hueSwatchColor(int32_t value) const override { return CalculateColor(value, 0, 255); }

private:
  void setOwnParameters(const Parameters& p) override;
  void setHueRangeControls(const Parameters& p);
};

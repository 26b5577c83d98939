// The Huemend plug-in's dialog: its five resets, the hue swatches recomputed from the hues, and the
// colour range's whole-circle button. The record's plain fields, the dropper, preview-click, pane,
// mask and brightness-range methods come from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Huemend/Source/HuemendParameters.h"

namespace huemend_dialog {

inline constexpr int32_t kTargetSlider = tonal_dialog::RowTag(kParameterRows, "Targ");
inline constexpr int32_t kBrightenSlider = tonal_dialog::RowTag(kParameterRows, "Brtt");
inline constexpr int32_t kSaturateSlider = tonal_dialog::RowTag(kParameterRows, "Satt");
inline constexpr int32_t kPushSliders[] = {
    tonal_dialog::RowTag(kParameterRows, "CyRe"), tonal_dialog::RowTag(kParameterRows, "ReCy"),
    tonal_dialog::RowTag(kParameterRows, "MgGr"), tonal_dialog::RowTag(kParameterRows, "GrMa"),
    tonal_dialog::RowTag(kParameterRows, "YeBl"), tonal_dialog::RowTag(kParameterRows, "BlYe"),
    tonal_dialog::RowTag(kParameterRows, "ShSp")};
inline constexpr int32_t kFirstWeightSlider = tonal_dialog::RowTag(kParameterRows, "Lite"); // then MidT, Dark
inline constexpr int32_t kResetPushesButton = 3300;
inline constexpr int32_t kWholeHuesButton = 3302;
inline constexpr int32_t kWholeRangeButton = 5013;
inline constexpr int32_t kResetBrightenButton = 5305;

// The hue swatches are text fields that follow their sliders without redrawing the preview.
inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Huemend", .aboutName = "QL Huemend Plug-in 5.2", .alerts = {.blacks = -1, .whites = -1},
    .swatchRedrawsPreview = false, .brightnessTargetSlider = kTargetSlider, .wholeRangeButton = kWholeRangeButton,
    .brightnessSoftness = true,
};

} // namespace huemend_dialog

class PHuemendController : public TonalControllerFor<huemend_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  void doResetColorSliders();
  void doResetBrightnessSat();
  // The brightness range over everything; the target stays.
  void doTargetRangeAll();
  // The hue range over the whole circle.
  void doResetColorAll();
  // The three tone weights back to 100 %.
  void doResetCorrection() override;
  // Also the whole-circle button.
  void doUseColorRange(QObject* sender) override;
  // Each hue's own colour in its swatch, the range on or off.
  void doColorRange() override;
  void doInvertColorRange(QObject* sender) override;
  RGBColor hueSwatchColor(int32_t value) const override { return CalculateColor(value, 0, 255); }

private:
  void setOwnParameters(const Parameters& p) override;
};

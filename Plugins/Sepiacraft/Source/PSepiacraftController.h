// The Sepiacraft plug-in's dialog: the filter colour chosen on the rainbow bar, by a colour button
// or by its slider, the toning presets, the one-decimal multigrade field, the picked colour and the
// resets. The record's plain fields, the dropper, the graduated effect and the pane come from
// PTonalController.
#pragma once

#include <cstdint>

#include "Plugins/Sepiacraft/Source/SepiacraftParameters.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace sepiacraft_dialog {

inline constexpr int32_t kResetToningButton = 900;
inline constexpr int32_t kResetGreyButton = 901;
inline constexpr int32_t kAddFilterCheckBox = 3300;
inline constexpr int32_t kColorSlider = 1008;
inline constexpr int32_t kColorSwatch = 2008; // a text field showing the filter colour
inline constexpr int32_t kStrengthSlider = 1009;
inline constexpr int32_t kMultigradeSlider = 1010; // tenths of a grade
inline constexpr int32_t kMultigradeField = 2010;  // the grade, one decimal
inline constexpr int32_t kBlackPointSlider = 1011;
inline constexpr int32_t kWhitePointSlider = 1012;
inline constexpr int32_t kGreyMidpointSlider = 1013;
inline constexpr int32_t kRainbowBar = 3303;
inline constexpr int32_t kColorButtons = 5027;
inline constexpr int32_t kPresetPopup = 5024;
inline constexpr int32_t kFirstToningSlider = 1001; // cyan-red, magenta-green, yellow-blue, pigment weight
inline constexpr int32_t kUseColorPickCheckBox = 5025;
inline constexpr int32_t kPickedSwatch = 5026;
inline constexpr int32_t kPickAmountSlider = 1005;
inline constexpr int32_t kLabelOffset = 3000; // a slider's label

// The rainbow scale's ends; the bar's left edge is the low one, its right edge the high one.
inline constexpr int32_t kScaleLow = -255;
inline constexpr int32_t kScaleHigh = 1279;
// The scale positions of the colour buttons, in the pop-up's order.
inline constexpr int32_t kColorButtonPositions[] = {768, 1024, 1279, 0, 256, 384, 512};

inline constexpr int32_t kNeutralGrade = tonal_dialog::RowDefault(kParameterRows, "MulG"); // 2.0
inline constexpr int32_t kNeutralMidpoint = tonal_dialog::RowDefault(kParameterRows, "MidP");

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Sepiacraft", .aboutName = "QL Sepiacraft Plug-in 3.4", .alerts = {.blacks = -1, .whites = -1},
    .alertSwatches = false, .graduated = true, .colorRange = false, .readoutDifferences = false,
};

} // namespace sepiacraft_dialog

class PSepiacraftController : public TonalControllerFor<sepiacraft_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;
  void awakeFromNib() override;

  // Swatch 2008 shows the filter colour of slider 1008 at the strength of 1009, whether the filter
  // is on or not.
  void updateColorSwatch();
  // Slider 1008 from the bar's last click.
  void doRainbowBarClick();
  void colorButtonPressed(int32_t position);
  void doAddFilter();
  void doUseColorPicker();
  // The toning sliders from the selected preset.
  void doPreset();
  // The black and white points, the midpoint and the multigrade back to neutral.
  void doReset();
  // The three tint sliders to 0; the pigment weight stays.
  void doResetGrey();
  // The tone weights to 100 %.
  void doResetCorrection() override;

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;
};

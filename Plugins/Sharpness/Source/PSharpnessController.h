// The Sharpness plug-in's dialog: the method and the controls it uses, the blur size in pixels
// with two decimals, the linked surface and edge strengths, the hue and brightness ranges with
// their swatches and the mask they offer, the zone weights and the graduated effect.
#pragma once

#include "Plugins/Sharpness/Source/SharpnessParameters.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace sharpness_dialog {

using tonal_dialog::RowTag;

inline constexpr int32_t kMethodPopup = RowTag(kParameterRows, "Meth");
inline constexpr int32_t kAntialiasPopup = RowTag(kParameterRows, "Anti");
inline constexpr int32_t kBlurSlider = RowTag(kParameterRows, "Blur");
inline constexpr int32_t kBlurField = kBlurSlider + 1000;
inline constexpr int32_t kSurfaceSlider = RowTag(kParameterRows, "Surf");
inline constexpr int32_t kEdgeSlider = RowTag(kParameterRows, "Edge");
inline constexpr int32_t kLuminanceOnlyCheckBox = RowTag(kParameterRows, "LumO");
inline constexpr int32_t kSyncCheckBox = RowTag(kParameterRows, "Sync");
inline constexpr int32_t kShowEdgesCheckBox = RowTag(kParameterRows, "ShEd");
inline constexpr int32_t kLabelOffset = 3000; // a slider's label
inline constexpr int32_t kBrightnessFromSwatch = 2350;
inline constexpr int32_t kBrightnessToSwatch = 2351;
inline constexpr int32_t kSwapBrightnessButton = 5012;
inline constexpr int32_t kHueFromLabel = 3306;
inline constexpr int32_t kHueToLabel = 3307;
inline constexpr int32_t kLastMethod = 4;

// The method-4 strengths, halo fixes, thresholds and edge detection, off for the plain blur mix.
inline constexpr int32_t kStrengthSliders[] = {
    RowTag(kParameterRows, "Surf"), RowTag(kParameterRows, "Edge"), RowTag(kParameterRows, "RmWh"),
    RowTag(kParameterRows, "RmBl"), RowTag(kParameterRows, "Eddd"), RowTag(kParameterRows, "Thrh"),
    RowTag(kParameterRows, "Fade")};

// One temporary preview buffer set, no buffers of the preview's size.
inline constexpr tonal_dialog::PlainDialogLayout kLayout{
    .nib = "Sharpness", .aboutName = "QL Sharpness Plug-in 7.3", .flags = 1};

} // namespace sharpness_dialog

class PSharpnessController : public RowsControllerFor<sharpness_dialog::kLayout, kParameterRows> {
public:
  bool init() override;
  // Blur sizes show in pixels with two decimals.
  void awakeFromNib() override;
  void controlChanged(QObject* sender) override;

  void doMethod();
  void doSharpenSurface();
  void doSharpenEdge();
  void doMaskUnchanged();
  void doUseColorRange(QObject* sender) override;
  void doUseBrightnessRange();
  void doInvertColorRange(QObject* sender) override;
  void doInvertBrightness();
  void doResetCorrection();
  void updateColorSwatches();
  void updateBrightnessSwatch(int32_t sliderTag, int32_t swatchTag);
  void setGreyMask(int32_t swatchTag);

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;

  bool mis1Channel = false;
  RGBColor mMaskColor = {};
  RGBColor mEdgesColor = {};
  int32_t dif = 0;
};

// The Quietpix plug-in's dialog: the scan before the first preview, the focus and channel lines
// that only their methods show, detail preservation and its mask, the brightness range and night
// mode that never stay on together, and Command-R/G/B/A for the channels of the channel median.
#pragma once

#include "Plugins/Quietpix/Source/QuietpixParameters.h"
#include "Platform/Toolkit/KeyDown.h"
#include "PluginsCommon/Cocoa/PGUIControllerScan.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace quietpix_dialog {

using tonal_dialog::RowTag;

inline constexpr int32_t kMethodPopup = RowTag(kParameterRows, "Meth");
inline constexpr int32_t kNightCheckBox = RowTag(kParameterRows, "DkIm");
inline constexpr int32_t kPreserveCheckBox = RowTag(kParameterRows, "PrsD");
inline constexpr int32_t kMaskUnpreservedCheckBox = RowTag(kParameterRows, "MskU");
inline constexpr int32_t kDetailSwatch = 3605;
inline constexpr int32_t kRangeCheckBox = RowTag(kParameterRows, "UTrg");
inline constexpr int32_t kMaskCheckBox = RowTag(kParameterRows, "MOOR");
inline constexpr int32_t kMaskSwatch = tonal_dialog::kMaskSwatch;
inline constexpr int32_t kDarkLimitSlider = RowTag(kParameterRows, "DkLm");
inline constexpr int32_t kLightLimitSlider = RowTag(kParameterRows, "LtLm");
inline constexpr int32_t kTargetSlider = RowTag(kParameterRows, "Targ");
inline constexpr int32_t kSoftnessSlider = RowTag(kParameterRows, "Soft");
inline constexpr int32_t kResetWeightsButton = tonal_dialog::kResetZonesButton;
inline constexpr int32_t kChannelCheckBoxes[] = {RowTag(kParameterRows, "Redd"), RowTag(kParameterRows, "Grnn"),
                                                 RowTag(kParameterRows, "Blue")};
inline constexpr int32_t kFocusLine[] = {RowTag(kParameterRows, "Focs"), RowTag(kParameterRows, "Focs") + 1000, 4002};
inline constexpr int32_t kChannelLabel = 4001;
// The detail sliders with their labels.
inline constexpr std::pair<int32_t, int32_t> kDetailSliders[] = {
    {RowTag(kParameterRows, "Degr"), 4005}, {RowTag(kParameterRows, "SelL"), 4006}, {RowTag(kParameterRows, "Sprd"), 4007}};
inline constexpr int32_t kEdgeAwareMean = 0, kChannelRank = 3, kLastMethod = 4;

// The preview transformer gets its two temporary buffers, as large as the preview.
inline constexpr tonal_dialog::PlainDialogLayout kLayout{
    .nib = "Quietpix", .aboutName = "QL Quietpix Plug-in 5.0", .flags = kFlagInitBuffers | kFlagTemporaryBuffers};

} // namespace quietpix_dialog

class PQuietpixController
    : public ScanningController<RowsControllerFor<quietpix_dialog::kLayout, kParameterRows>> {
public:
  void awakeFromNib() override;
  void controlChanged(QObject* sender) override;

  void doMethod();
  void hideShowSoftFocusLine(bool show);
  void hideShowPatchRGBLine(bool show);
  void doUsePreserveDetails();
  void doMaskUnpreserved();
  void doMaskOutOfRange();
  void doTargetRange();
  void doDarkImage();
  void doUseBrightnessRange();
  void doBrightnessDarkLimit();
  void doBrightnessLightLimit();
  void doBrightnessTarget();
  void doResetCorrection();
  // The Command shortcuts of the channel check boxes; true when the key was one of them.
  bool keyDown(const Toolkit::KeyDown& event);

  void setImageStats(const ImageStatistics& stats) { mStats = stats; }
  ImageStatistics* imageStatistics() override { return &mStats; }
  void setImageStatistics(ImageStatistics* statistics) override;

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;
  void moveBrightnessRange(brightness_range::Sliders (*rule)(brightness_range::Sliders));

  ImageStatistics mStats{INT32_MAX, 0, 0, false};
};

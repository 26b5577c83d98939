// The Equalizer plug-in's dialog: the scan before the first preview, the follow-saturation box and
// the hue range that grey images do not offer, and the hue swatches on the 1024-step circle with
// their text readable on dark hues. The record's plain fields, the dropper, preview-click, pane,
// mask and range methods come from PTonalController.
#pragma once

#include "PluginsCommon/Cocoa/PGUIControllerScan.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Equalizer/Source/EqualizerParameters.h"
#include "Plugins/Equalizer/Source/PEqualization.h"

namespace equalizer_dialog {

inline constexpr int32_t kAmountSlider = tonal_dialog::RowTag(kParameterRows, "Eqal");
inline constexpr int32_t kFollowSaturationCheckBox = tonal_dialog::RowTag(kParameterRows, "Foll");

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Evenlume", .aboutName = "QL Evenlume Plug-in 2.2", .alerts = {}, .alertSwatches = false,
    .swatchRedrawsPreview = false, .allHuesButton = true,
};

} // namespace equalizer_dialog

class PEqualizationController
    : public TonalControllerFor<equalizer_dialog::kLayout, kParameterRows, ScanningController<PTonalController>> {
public:
  // The dialog's copy of the scan record; the preview transform reads it.
  ImageStatistics* imageStatistics() override { return &mStats; }
  void setImageStatistics(ImageStatistics* statistics) override;

  // The swatch's text turns white on the darker hues.
  void setColorSwatch(int32_t value, int32_t swatchTag) override;
  RGBColor hueSwatchColor(int32_t value) const override;
  // The swapped ends' texts keep their readable colours too.
  void doInvertColorRange(QObject* sender) override;
  // Lights, midtones and darks back to the full correction.
  void doResetCorrection() override;

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;

  ImageStatistics mStats;
};

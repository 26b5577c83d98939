// The Antialias plug-in's dialog: the amount, trail length and thresholds, the double pass, the
// transparent-edges switch for layers only, and the changed-pixel display with its mask colour,
// kept grey on one-channel images.
#pragma once

#include "Plugins/Antialias/Source/AntialiasParameters.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace antialias_dialog {

using tonal_dialog::RowTag;

inline constexpr int32_t kAmountSlider = RowTag(kParameterRows, "AmtP");
inline constexpr int32_t kEdgeSlider = RowTag(kParameterRows, "Edge");
inline constexpr int32_t kJagSlider = RowTag(kParameterRows, "Jags");
inline constexpr int32_t kShowChangedCheckBox = RowTag(kParameterRows, "ShCh");
inline constexpr int32_t kTransparentEdgesCheckBox = RowTag(kParameterRows, "Tran");
inline constexpr int32_t kMaskSwatch = RowTag(kParameterRows, "Mask");
inline constexpr int32_t kDoublePassCheckBox = RowTag(kParameterRows, "DblP");
inline constexpr int32_t kResetButton = 5;

// No temporary preview buffers.
inline constexpr tonal_dialog::PlainDialogLayout kLayout{
    .nib = "Antialias", .aboutName = "QL Anti-Aliasing Plug-in 1.7", .flags = 1};

} // namespace antialias_dialog

class PAntialiasController : public RowsControllerFor<antialias_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  // Amount, edge and jag back to their defaults; the trail length stays.
  void doReset(QObject* sender);
  // The swatch's colour as the grey of its components' mean.
  void setGreyMask();
  // The mask colour matters only while the changed pixels are shown.
  void doShowChangedPixels();

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;

  bool mIsSingleChannel = false;
};

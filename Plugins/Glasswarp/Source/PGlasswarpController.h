// The Glasswarp plug-in's dialog: one tab per distortion type (the selected tab is the type), the
// controls every type shares, the fill method offered only with zoom to fit, three resets, and the
// opening magnification of large images.
#pragma once

#include <cstdint>

#include "Plugins/Glasswarp/Source/GlasswarpParameters.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace glasswarp_dialog {

using tonal_dialog::RowTag;

inline constexpr int32_t kZoomCheckBox = RowTag(kParameterRows, "Z2Ft");
inline constexpr int32_t kFillMethodPopup = RowTag(kParameterRows, "AtWt");
inline constexpr int32_t kFillMethodLabel = 4001;
inline constexpr int32_t kResetAllButton = 900, kResetVerticalButton = 901, kResetHorizontalButton = 902;
inline constexpr int32_t kVerticalSliders[] = {RowTag(kParameterRows, "BarV"), RowTag(kParameterRows, "PinV"),
                                               RowTag(kParameterRows, "UpDn")};
inline constexpr int32_t kHorizontalSliders[] = {RowTag(kParameterRows, "BarH"), RowTag(kParameterRows, "PinH"),
                                                 RowTag(kParameterRows, "LfRt")};
// The preview corrects the whole image at once: above this many samples the dialog opens at the
// magnification that shows it whole.
inline constexpr int64_t kLargestOneToOneSamples = 5242880;

inline constexpr tonal_dialog::PlainDialogLayout kLayout{.nib = "Glasswarp",
                                                         .aboutName = "QL Glasswarp Plug-in 4.4"};

} // namespace glasswarp_dialog

class PGlasswarpController : public RowsControllerFor<glasswarp_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;
  // The newly selected type shows in the preview at once.
  void tabView(QTabWidget* tabs, int selectedIndex) override;
  void setUpMagnification() override;

  void doResetAll();
  void doResetV();
  void doResetH();

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;
  void enableFillMethod(bool zoomToFit);
};

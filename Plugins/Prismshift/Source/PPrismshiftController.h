// The Prismshift plug-in's dialog: three lateral amounts kept in hundredths and shown in pixels
// with one decimal, three integer sharpening amounts, a reset per channel shift and one for the
// sharpening. The record has no preview mode, so the frame's split-preview menu is hidden.
#pragma once

#include "Plugins/Prismshift/Source/PrismshiftParameters.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"

namespace prismshift_dialog {

inline constexpr int32_t kResetRedButton = 900;
inline constexpr int32_t kResetGreenButton = 901;
inline constexpr int32_t kResetBlueButton = 902;
inline constexpr int32_t kResetSharpeningButton = 903;
// A lateral slider's tag; its number field is 1000 above.
inline constexpr int32_t kLateralSliders[] = {1001, 1002, 1003};
inline constexpr int32_t kFieldOffset = 1000;

inline constexpr tonal_dialog::PlainDialogLayout kLayout{.nib = "Prismshift",
                                                         .aboutName = "QL Prismshift Plug-in 1.1"};

} // namespace prismshift_dialog

class PPrismshiftController : public RowsControllerFor<prismshift_dialog::kLayout, kParameterRows> {
public:
  // Gives the lateral fields their one-decimal formatter and hides the split-preview menu.
  void awakeFromNib() override;
  void controlChanged(QObject* sender) override;

  void doResetRed() { resetLateral(0); }
  void doResetGreen() { resetLateral(1); }
  void doResetBlue() { resetLateral(2); }
  void doResetLongitudinal();

private:
  void setOwnParameters(const Parameters& p) override;
  void resetLateral(int channel);
};

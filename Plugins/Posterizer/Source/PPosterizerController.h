// The Posterizer plug-in's dialog: tone, hue and output settings, each group with its reset; the
// hue controls are off for images without hue.
#pragma once

#include "Plugins/Posterizer/Source/PosterizerParameters.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"

namespace posterizer_dialog {

inline constexpr int32_t kResetTonesButton = 3300;
inline constexpr int32_t kResetHuesButton = 3301;
inline constexpr int32_t kResetOutputButton = 3302;
inline constexpr int32_t kLabelOffset = 3000; // a slider's label

inline constexpr tonal_dialog::PlainDialogLayout kLayout{.nib = "Posterizer", .aboutName = "QL Posterizer Plug-in 1.4"};

} // namespace posterizer_dialog

class PPosterizerController : public RowsControllerFor<posterizer_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  void doResetLuminance();
  void doResetColors();
  void doResetOutput();

private:
  void setOwnParameters(const Parameters& p) override;
};

// The Contourink plug-in's dialog: the edge method with the sliders it uses, the clean-up, and the
// output colours, whose swatches are usable only for chosen colours and turn grey on grey images.
#pragma once

#include "Plugins/Contourink/Source/ContourinkParameters.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"

namespace contourink_dialog {

inline constexpr int32_t kLabelOffset = 3000; // a slider's label
inline constexpr int32_t kFieldOffset = 1000; // a slider's number field

// The preview transformer gets its two work buffers, as large as the preview.
inline constexpr tonal_dialog::PlainDialogLayout kLayout{.nib = "Contourink",
                                                         .aboutName = "QL Contourink Plug-in 2.5",
                                                         .flags = kFlagInitBuffers | kFlagTemporaryBuffers};

} // namespace contourink_dialog

class PContourinkController : public RowsControllerFor<contourink_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  void doReset1();
  void doReset2();
  void doContourinkMethodPopup();
  void doOutputColor();
  void updateColorSwatches();

  RGBColor mForeColorPS{};
  RGBColor mBackColorPS{};
  bool mIsGreyScale = false;

private:
  void setOwnParameters(const Parameters& p) override;
  void getOwnParameters(Parameters* p) override;
};

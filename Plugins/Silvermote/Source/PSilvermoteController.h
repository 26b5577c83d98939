// The Silvermote plug-in's dialog: the two grain sizes kept in tenths and shown with one decimal,
// each grain's controls usable only while its switch is on, no colour grain on grey images, and a
// grain-only preview that needs at least one grain.
#pragma once

#include "Plugins/Silvermote/Source/SilvermoteParameters.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"

namespace silvermote_dialog {

inline constexpr int32_t kLumSwitch = 3100, kLumPhoto = 3101, kColorSwitch = 4100, kColorPhoto = 4101;
inline constexpr int32_t kGrainOnly = 5100, kGrainChoice = 5101, kShowLum = 5102, kShowColor = 5103;
inline constexpr int32_t kResetLum = 900, kResetLumWeights = 901, kResetColor = 902, kResetColorWeights = 903;
inline constexpr int32_t kLumSize = 1002, kColorSize = 1009;
// A slider's number field is 1000 above it, its label 3000.
inline constexpr int32_t kFieldOffset = 1000, kLabelOffset = 3000;
inline constexpr int32_t kLumSliders[] = {1001, 1002, 1003, 1000, 1005, 1006, 1007};
inline constexpr int32_t kColorSliders[] = {1008, 1009, 1010, 1011, 1012, 1013, 1014};

inline constexpr tonal_dialog::PlainDialogLayout kLayout{.nib = "Silvermote",
                                                         .aboutName = "QL Silvermote Plug-in 1.1"};

} // namespace silvermote_dialog

class PSilvermoteController : public RowsControllerFor<silvermote_dialog::kLayout, kParameterRows> {
public:
  // Gives the size fields their one-decimal formatter.
  void awakeFromNib() override;
  void controlChanged(QObject* sender) override;

  void adjustGrainControls();
  void showGrainChanged();
  void doResetBWGrain();
  void doResetBWGrainLevels();
  void doResetColorGrain();
  void doResetColorGrainLevels();

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;
  void enableGroup(const int32_t (&sliders)[7], int32_t reset, int32_t resetWeights, int32_t photo, bool enable);

  bool mNoColor = false; // a grey image: the colour grain stays off
};

// The Levels plug-in's dialog: moves the Parameters record to and from the layout's controls, keeps
// the alert threshold's slider and its one-decimal text in step, and answers the reset and
// automatic-levels buttons from the statistics the preview's first pass gathered.
#pragma once

#include <QGroupBox>

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Levels/Source/LevelsParameters.h"

namespace levels_dialog {

// The first of twelve, then light, balance; green, blue, luminance likewise.
inline constexpr int32_t kRedDarkSlider = tonal_dialog::RowTag(kParameterRows, "RDar");
inline constexpr int32_t kBlockCount = 4;
inline constexpr int32_t kAlertThresholdSlider = 1013;
inline constexpr int32_t kAlertThresholdText = 2013;
inline constexpr int32_t kWhitesAlertCheckBox = tonal_dialog::RowTag(kParameterRows, "WhAl");
inline constexpr int32_t kBlacksAlertCheckBox = tonal_dialog::RowTag(kParameterRows, "BlAl");
inline constexpr int32_t kResetAllButton = 4000;
inline constexpr int32_t kAutoLevel1Button = 4001; // then strengths 2, 3 and Ps

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Levels", .aboutName = "QL Levels Plug-in 1.2", .alerts = {kBlacksAlertCheckBox, kWhitesAlertCheckBox},
    .graduated = false, .colorRange = false,
};

} // namespace levels_dialog

class PLevelsController : public TonalControllerFor<levels_dialog::kLayout, kParameterRows> {
public:
  // Also takes the channel boxes and gives the threshold text its one-decimal formatter.
  void awakeFromNib() override;
  void controlChanged(QObject* sender) override;

  void setupForCMYK();
  void doResetAll();
  void doAutoLevel1() { doAutoLevel(0); }
  void doAutoLevel2() { doAutoLevel(1); }
  void doAutoLevel3() { doAutoLevel(2); }
  void doAutoLevel4() { doAutoLevel(3); }

  // The boxes grouping the controls of channels 1, 2 and 3; the layout owns them.
  QGroupBox* redBox() const { return mRedBox; }
  void setRedBox(QGroupBox* box) { mRedBox = box; }
  QGroupBox* greenBox() const { return mGreenBox; }
  void setGreenBox(QGroupBox* box) { mGreenBox = box; }
  QGroupBox* blueBox() const { return mBlueBox; }
  void setBlueBox(QGroupBox* box) { mBlueBox = box; }

  // Host values per 8-bit step of the image, as the controls were last read.
  double bit16 = 1.0;

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;
  void doAutoLevel(int32_t strength);

  QGroupBox* mRedBox = nullptr;
  QGroupBox* mGreenBox = nullptr;
  QGroupBox* mBlueBox = nullptr;
};

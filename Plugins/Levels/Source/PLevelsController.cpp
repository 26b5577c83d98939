/*
 * Moves the alert threshold between record and controls and answers the dialog's own buttons.
 * Reading the controls also records the depth scale, which the automatic buttons later need to
 * turn measured ends into 8-bit slider steps. The button handlers only move the controls; the
 * base's change handling runs after them, so it meets the new positions.
 */
#include "Plugins/Levels/Source/PLevelsController.h"

#include <algorithm>

#include "Platform/Toolkit/Layout.h"
#include "Platform/Toolkit/NumberFormatter.h"
#include "Platform/Toolkit/Tags.h"
#include "Plugins/Levels/Source/LevelsStatistics.h"
#include "Plugins/Levels/Source/PLevels.h"

using namespace levels_dialog;
using namespace tonal_dialog;

namespace {

constexpr int32_t kNeutralBalance = 128;
constexpr int32_t kMaxAlertThreshold = 999; // tenths of a percent

} // namespace

void PLevelsController::awakeFromNib() {
  PTonalController::awakeFromNib();
  QWidget* root = window();
  setRedBox(Toolkit::FindOutlet<QGroupBox>(root, QStringLiteral("redBox")));
  setGreenBox(Toolkit::FindOutlet<QGroupBox>(root, QStringLiteral("greenBox")));
  setBlueBox(Toolkit::FindOutlet<QGroupBox>(root, QStringLiteral("blueBox")));
  if (auto* text = dynamic_cast<QWidget*>(viewWithTag(kAlertThresholdText))) {
    Toolkit::SetNumberFormatter(text, Toolkit::NumberFormatter(1, 1, 1));
  }
}

void PLevelsController::getOwnParameters(Parameters* p) {
  // The toolkit's sliders hold whole numbers, so the tenths live in the text, which every change
  // of either half keeps in step. Typed text may lie outside the slider's range.
  const float percent = float(getControlFloatValue(kAlertThresholdText));
  // 2.3 as a float times 10 rounds to exactly 23 in single precision; in double precision the
  // product would be 22.9999995 and truncate to 22.
  p->alertThreshold = std::clamp(int32_t(percent * 10.0f), 0, kMaxAlertThreshold);
  bit16 = p->depthScale;
}

void PLevelsController::setOwnParameters(const Parameters& p) {
  setSliderAndFloatText(kAlertThresholdSlider, double(float(p.alertThreshold) / 10.0f));
  if (p.isCMYK) setupForCMYK();
}

void PLevelsController::setupForCMYK() {
  if (mRedBox) mRedBox->setTitle(QStringLiteral("Cyan"));
  if (mGreenBox) mGreenBox->setTitle(QStringLiteral("Magenta"));
  if (mBlueBox) mBlueBox->setTitle(QStringLiteral("Yellow"));
}

void PLevelsController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  switch (tag) {
    // The threshold's halves pair with one decimal, not as the base's whole numbers.
    case kAlertThresholdSlider:
      setFloatText(kAlertThresholdText, getControlFloatValue(kAlertThresholdSlider));
      PGUIControllerC::controlChanged(nullptr);
      return;
    case kAlertThresholdText:
      // The whole-number slider takes 2 from a typed 2.5; the text is not written back, so the
      // typing stays as it is.
      setControlFloatValue(kAlertThresholdSlider, getControlFloatValue(kAlertThresholdText));
      PGUIControllerC::controlChanged(nullptr);
      return;
    case kResetAllButton: doResetAll(); break;
    default:
      // Tags 4001 to 4004 become strengths 0 to 3, the first index into the statistics.
      if (tag >= kAutoLevel1Button && tag < kAutoLevel1Button + 4) doAutoLevel(tag - kAutoLevel1Button);
      break;
  }
  PTonalController::controlChanged(sender);
}

void PLevelsController::doResetAll() {
  for (int32_t k = 0; k < kBlockCount; ++k) {
    // Each block owns three consecutive tags: k = 2 gives 1007, 1008 and 1009 for blue.
    setSliderAndText(kRedDarkSlider + 3 * k, 0);
    setSliderAndText(kRedDarkSlider + 3 * k + 1, 0);
    setSliderAndText(kRedDarkSlider + 3 * k + 2, kNeutralBalance);
  }
}

void PLevelsController::doAutoLevel(int32_t strength) {
  const levels::AutoLevelAmounts amounts =
      levels::AutoLevelSliders(PLevels::statistics, strength, PLevels::maxValInt, bit16);
  // Stops after the three colour blocks; the balances and the luminance block keep their settings.
  for (int32_t c = 0; c < 3; ++c) {
    setSliderAndText(kRedDarkSlider + 3 * c, amounts.dark[c]);
    setSliderAndText(kRedDarkSlider + 3 * c + 1, amounts.light[c]);
  }
}

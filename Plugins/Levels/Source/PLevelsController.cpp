#include "Plugins/Levels/Source/PLevelsController.h"

#include <algorithm>

#include "Platform/Toolkit/Layout.h"
#include "Platform/Toolkit/NumberFormatter.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/ParameterRowsDialog.h"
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

QString PLevelsController::nibName() { return QStringLiteral("Levels"); }
QString PLevelsController::pluginAboutName() { return QStringLiteral("QL Levels Plug-in 1.2"); }
int32_t PLevelsController::flags() { return kFlagInitBuffers; }

void PLevelsController::getParameters(Parameters* p) {
  GetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) p->previewMode = ControlValue::Int(previewPopup());
  if (updatingCB()) p->liveUpdate = Boolean(ControlValue::Int(updatingCB()) != 0);
  // The toolkit's sliders hold whole numbers, so the tenths live in the text, which every change
  // of either half keeps in step. Typed text may lie outside the slider's range.
  const float percent = float(getControlFloatValue(kAlertThresholdText));
  p->alertThreshold = std::clamp(int32_t(percent * 10.0f), 0, kMaxAlertThreshold);
  p->blacksAlertColor = getSwatchColorPS(kBlacksAlertSwatch);
  p->whitesAlertColor = getSwatchColorPS(kWhitesAlertSwatch);
  getDropper(p);
  bit16 = p->depthScale;
  if (estimateCB()) p->estimateTime = IsOn(ControlValue::Int(estimateCB()));
}

void PLevelsController::setParameters(Parameters* p) {
  setDrawing(false);
  SetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) ControlValue::SetInt(previewPopup(), p->previewMode);
  if (updatingCB()) ControlValue::SetInt(updatingCB(), p->liveUpdate);
  setSliderAndFloatText(kAlertThresholdSlider, double(float(p->alertThreshold) / 10.0f));
  setSwatchColorPS(kBlacksAlertSwatch, p->blacksAlertColor);
  setSwatchColorPS(kWhitesAlertSwatch, p->whitesAlertColor);
  enableDisableColorSwatch(kBlacksAlertCheckBox, kBlacksAlertSwatch);
  enableDisableColorSwatch(kWhitesAlertCheckBox, kWhitesAlertSwatch);
  if (estimateCB()) ControlValue::SetInt(estimateCB(), p->estimateTime);
  setParametersHistogram(*p);
  if (p->isCMYK) setupForCMYK();
  setDrawing(true);
}

void PLevelsController::setParametersHistogram(const Parameters& p) {
  PTonalController::setParametersHistogram({std::nullopt, p.histogramChannel, p.histogramScale, p.isRGB != 0, p.isCMYK != 0,
                                            p.isLab != 0, p.isGreyLike != 0});
}

void PLevelsController::setupForCMYK() {
  if (mRedBox) mRedBox->setTitle(QStringLiteral("Cyan"));
  if (mGreenBox) mGreenBox->setTitle(QStringLiteral("Magenta"));
  if (mBlueBox) mBlueBox->setTitle(QStringLiteral("Yellow"));
}

void PLevelsController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  switch (tag) {
    // Arming the dropper changes nothing the preview shows.
    case kDropperButton: doDropperClicked(); return;
    // The threshold's halves pair with one decimal, not as the base's whole numbers.
    case kAlertThresholdSlider:
      setFloatText(kAlertThresholdText, getControlFloatValue(kAlertThresholdSlider));
      PGUIControllerC::controlChanged(nullptr);
      return;
    case kAlertThresholdText:
      setControlFloatValue(kAlertThresholdSlider, getControlFloatValue(kAlertThresholdText));
      PGUIControllerC::controlChanged(nullptr);
      return;
    case kWhitesAlertCheckBox: enableDisableColorSwatch(kWhitesAlertCheckBox, kWhitesAlertSwatch); break;
    case kBlacksAlertCheckBox: enableDisableColorSwatch(kBlacksAlertCheckBox, kBlacksAlertSwatch); break;
    case kResetAllButton: doResetAll(); break;
    default:
      if (tag >= kAutoLevel1Button && tag < kAutoLevel1Button + 4) doAutoLevel(tag - kAutoLevel1Button);
      break;
  }
  PGUIControllerC::controlChanged(sender);
}

void PLevelsController::doResetAll() {
  for (int32_t k = 0; k < kBlockCount; ++k) {
    setSliderAndText(kRedDarkSlider + 3 * k, 0);
    setSliderAndText(kRedDarkSlider + 3 * k + 1, 0);
    setSliderAndText(kRedDarkSlider + 3 * k + 2, kNeutralBalance);
  }
}

void PLevelsController::doAutoLevel(int32_t strength) {
  const levels::AutoLevelAmounts amounts =
      levels::AutoLevelSliders(PLevels::statistics, strength, PLevels::maxValInt, bit16);
  for (int32_t c = 0; c < 3; ++c) {
    setSliderAndText(kRedDarkSlider + 3 * c, amounts.dark[c]);
    setSliderAndText(kRedDarkSlider + 3 * c + 1, amounts.light[c]);
  }
}

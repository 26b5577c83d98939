/*
 * Moves the settings between the record and the dialog's own controls, and keeps those controls
 * consistent with each other. setOwnParameters fills them and then runs the same handlers that
 * controlChanged calls on a click, so the enabled states are right from the start.
 * getOwnParameters reads them back. The radios steer both the enabling and, on grey images, the
 * contents of the swatches.
 */
#include "Plugins/Contourink/Source/PContourinkController.h"

#include "Platform/Toolkit/Tags.h"

using namespace contourink;
using namespace contourink_dialog;

void PContourinkController::setOwnParameters(const Parameters& p) {
  if (p.BlWt != 0) {
    setControlValue(kBlackOnWhiteRadio, 1);
    setControlValue(kChosenColoursRadio, 0);
  } else {
    setControlValue(kBlackOnWhiteRadio, 0);
    setControlValue(kChosenColoursRadio, 1);
  }
  mForeColorPS = p.hostForeColor;
  mBackColorPS = p.hostBackColor;
  mIsGreyScale = p.greyImage != 0;
  setSwatchColorPS(kLineSwatch, p.FCol);
  setSwatchColorPS(kBackgroundSwatch, p.BCol);
  // Reads mIsGreyScale, the radios and both swatches, so it has to follow all of them.
  updateColorSwatches();
  if (p.transparencyAvailable) {
    enableControl(kTransparentBox, true);
    setControlValue(kTransparentBox, p.Tran);
  } else {
    // Cleared as well as disabled, so that getOwnParameters then stores Tran as 0.
    setControlValue(kTransparentBox, 0);
    enableControl(kTransparentBox, false);
  }
  // Reads the method popup, which is not set here and has to hold the method by now.
  doContourinkMethodPopup();
  doOutputColor();
}

void PContourinkController::getOwnParameters(Parameters* p) {
  p->FCol = getSwatchColorPS(kLineSwatch);
  p->BCol = getSwatchColorPS(kBackgroundSwatch);
  // Needs both swatch colours in the record first, since it derives the 8-bit integers from them.
  ColorToColors(p);
  p->BlWt = getControlValue(kBlackOnWhiteRadio);
  p->Tran = Boolean(getControlValue(kTransparentBox) != 0);
}

void PContourinkController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
  case kResetSettingsButton: doReset1(); break;
  case kResetColoursButton: doReset2(); break;
  case kOutputGroup:
  case kBlackOnWhiteRadio:
  case kChosenColoursRadio:
    doOutputColor();
    // On a grey image black on white shows in the swatches too.
    updateColorSwatches();
    break;
  case kLineSwatch:
  case kBackgroundSwatch: updateColorSwatches(); break;
  case kMethodPopup: doContourinkMethodPopup(); break;
  default: break;
  }
  // Runs for every sender, after the dependent controls have been brought up to date.
  PGUIControllerC::controlChanged(sender);
}

void PContourinkController::doReset1() {
  setSliderAndText(kThresholdSlider, 220);
  setSliderAndText(kWidthSlider, 1);
  setSliderAndText(kDirectionSlider, 0);
}

void PContourinkController::doReset2() {
  setSwatchColorPS(kLineSwatch, mForeColorPS);
  setSwatchColorPS(kBackgroundSwatch, mBackColorPS);
}

void PContourinkController::doContourinkMethodPopup() {
  auto slider = [&](int32_t tag, bool on) {
    if (on)
      enableSlider(tag, tag + kFieldOffset, tag + kLabelOffset);
    else
      disableSlider(tag, tag + kFieldOffset, tag + kLabelOffset);
  };
  const int32_t method = getControlValue(kMethodPopup);
  // An index outside 0..2 leaves the sliders as they are. Method 2, for example, turns the width
  // on and the other two off, matching what IgnoreScriptParameter skips.
  if (method < kLaplacian || method > kAllAround) return;
  slider(kWidthSlider, method != kLaplacian);
  slider(kDirectionSlider, method == kOneDirection);
  slider(kNoiseSlider, method == kLaplacian);
}

void PContourinkController::doOutputColor() {
  const bool chosen = getControlValue(kChosenColoursRadio) == 1;
  enableControl(kLineSwatch, chosen);
  enableControl(kBackgroundSwatch, chosen);
  enableControl(kResetColoursButton, chosen);
}

void PContourinkController::updateColorSwatches() {
  if (!mIsGreyScale) return;
  // The swatches themselves are overwritten, so on a grey image going back to chosen colours
  // starts from black and white.
  if (getControlValue(kBlackOnWhiteRadio) == 1) {
    setSwatchColorPS(kLineSwatch, Convert8bitTo16bitPSM(0, 0, 0));
    setSwatchColorPS(kBackgroundSwatch, Convert8bitTo16bitPSM(255, 255, 255));
    return;
  }
  for (int32_t tag : {kLineSwatch, kBackgroundSwatch}) {
    const RGBColor c = getSwatchColorPS(tag);
    // A plain average, rounded down: 30000, 12000 and 3000 give 15000. An already grey colour
    // comes out unchanged, so repeated calls do no harm.
    const uint16_t grey = uint16_t((int32_t(c.red) + c.green + c.blue) / 3);
    setSwatchColorPS(tag, {grey, grey, grey});
  }
}

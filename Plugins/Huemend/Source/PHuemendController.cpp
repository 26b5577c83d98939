/*
 * Handles the dialog's own buttons and keeps the two hue swatches in step with their sliders.
 * controlChanged runs a button's reset first and then hands every sender on to PTonalController.
 * The hue reset and the swap set the sliders and end in doColorRange, which recolours both
 * swatches before it calls doMaskOutOfRange.
 */
#include "Plugins/Huemend/Source/PHuemendController.h"

#include "Platform/Toolkit/Tags.h"

using namespace huemend_dialog;
using namespace tonal_dialog;

void PHuemendController::setOwnParameters(const Parameters& p) {
  setupBrightnessRangeSliders(p.darkLimit, p.lightLimit, p.target);
  setColorSwatch(p.fromColor, kFromColorSwatch);
  setColorSwatch(p.toColor, kToColorSwatch);
}

void PHuemendController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kResetPushesButton: doResetColorSliders(); break;
    case kResetBrightenButton: doResetBrightnessSat(); break;
    case kWholeRangeButton: doTargetRangeAll(); break;
    case kWholeHuesButton: doResetColorAll(); break;
    default: break;
  }
  PTonalController::controlChanged(sender);
}

void PHuemendController::doResetColorSliders() {
  for (const int32_t tag : kPushSliders) setSliderAndText(tag, 0);
}

void PHuemendController::doResetBrightnessSat() {
  setSliderAndText(kBrightenSlider, 0);
  setSliderAndText(kSaturateSlider, 0);
}

void PHuemendController::doTargetRangeAll() {
  setSliderAndText(kDarkLimitSlider, 0);
  setSliderAndText(kLightLimitSlider, 255);
  setSliderAndText(kBrightnessSoftnessSlider, 0);
}

// Hues 0 and 255 are the same point of the circle, so this pair leaves no gap.
void PHuemendController::doResetColorAll() {
  setControlValue(kFromColorSlider, 0);
  setControlValue(kToColorSlider, 255);
  doColorRange();
}

void PHuemendController::doResetCorrection() { resetZoneSliders(kFirstWeightSlider, 3, 100); }

void PHuemendController::doUseColorRange(QObject* sender) {
  PTonalController::doUseColorRange(sender);
  // A null sender disables the button whatever the checkbox holds.
  enableControl(kWholeHuesButton, sender && getControlValue(kColorRangeCheckBox) == 1);
}

void PHuemendController::doColorRange() {
  setColorSwatch(getControlValue(kFromColorSlider), kFromColorSwatch);
  setColorSwatch(getControlValue(kToColorSlider), kToColorSwatch);
  doMaskOutOfRange();
}

void PHuemendController::doInvertColorRange(QObject*) {
  // Kept aside because the next line overwrites the From slider.
  const int32_t from = getControlValue(kFromColorSlider);
  setControlValue(kFromColorSlider, getControlValue(kToColorSlider));
  setControlValue(kToColorSlider, from);
  doColorRange();
}

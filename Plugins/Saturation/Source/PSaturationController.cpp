/*
 * Keeps the Saturation dialog's own controls in step with one another: the mode popup enables or
 * disables the chroma threshold, and the resets put the colour amounts back to 0 and the tone
 * weights to 100.
 */
#include "Plugins/Saturation/Source/PSaturationController.h"

#include "Platform/Toolkit/Tags.h"

using namespace saturation_dialog;
using namespace tonal_dialog;

void PSaturationController::setOwnParameters(const Parameters& p) {
  setupBrightnessRangeSliders(p.darkLimit, p.lightLimit, p.target);
  setColorSwatch(p.fromColor, kFromColorSwatch);
  setColorSwatch(p.toColor, kToColorSwatch);
  // This reads the popup and not p, so the popup has to show the loaded mode by now.
  doSaturationMode();
}

void PSaturationController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kResetSaturationButton: doResetSaturation(); break;
    case kResetColorsButton: doResetColors(); break;
    case kModePopup: doSaturationMode(); break;
    default: break;
  }
  PTonalController::controlChanged(sender);
}

void PSaturationController::doResetSaturation() { setSliderAndText(kSaturateSlider, 0); }

void PSaturationController::doResetColors() {
  for (int32_t i = 0; i < kHueSliderCount; ++i) setSliderAndText(kFirstHueSlider + i, 0);
}

void PSaturationController::doSaturationMode() {
  const int32_t mode = getControlValue(kModePopup);
  // Outside the four modes the slider stays as it was.
  if (mode < 0 || mode > 3) return;
  enableDisableSlider(kChromaThresholdSlider, kChromaThresholdLabel, mode <= 1);
}

void PSaturationController::doResetCorrection() { resetZoneSliders(kFirstZoneSlider, kZoneCount, 100); }

#include "Plugins/Brightness/Source/PBrightnessController.h"

#include "Platform/Toolkit/Tags.h"

using namespace brightness_dialog;
using namespace tonal_dialog;

// Grey images have no hues and keep every colour: the colour range goes off and the colours stay.
// The range's own values are shown either way, so that OK on a grey image keeps the stored range.
void PBrightnessController::setOwnParameters(const Parameters& p) {
  setColorSwatch(p.fromColor, kFromColorSwatch);
  setColorSwatch(p.toColor, kToColorSwatch);
  if (p.isGreyLike) {
    setControlValue(kColorRangeCheckBox, 0);
    enableControl(kColorRangeCheckBox, false);
    setSliderAndText(kPreserveColorsSlider, 100);
    disableSlider(kPreserveColorsSlider, kPreserveColorsSlider + kFieldOffset, kPreserveColorsLabel);
  } else {
    enableControl(kColorRangeCheckBox, true);
    enableSlider(kPreserveColorsSlider, kPreserveColorsSlider + kFieldOffset, kPreserveColorsLabel);
  }
}

void PBrightnessController::controlChanged(QObject* sender) {
  if (Toolkit::Tag(sender) == kResetBrightnessButton) doResetBrightness();
  PTonalController::controlChanged(sender);
}

void PBrightnessController::doResetBrightness() {
  setSliderAndText(kBrightnessSlider, 0);
  setSliderAndText(kOffsetSlider, 0);
  setSliderAndText(kPreserveColorsSlider, 100);
}

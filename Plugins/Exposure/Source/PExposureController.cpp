#include "Plugins/Exposure/Source/PExposureController.h"

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/ScaledSliderField.h"

using namespace exposure_dialog;
using namespace tonal_dialog;

namespace {

constexpr ScaledSliderField kExposure{kExposureSlider, kExposureField, 100, 2}; // hundredths of a stop

} // namespace

void PExposureController::awakeFromNib() {
  PTonalController::awakeFromNib();
  kExposure.setUpField(*this);
}

void PExposureController::setOwnParameters(const Parameters& p) {
  setupBrightnessRangeSliders(p.darkLimit, p.lightLimit, p.target);
  kExposure.show(*this, p.exposure);
  setHueRangeControls(p);
  setColorSwatch(p.fromColor, kFromColorSwatch);
  setColorSwatch(p.toColor, kToColorSwatch);
}

// Grey-like images have no hues to pick nor colour differences to scale: the hue range and the
// saturation are forced off whatever was stored.
void PExposureController::setHueRangeControls(const Parameters& p) {
  if (p.isGreyLike) {
    setControlValue(kColorRangeCheckBox, 0);
    enableControl(kColorRangeCheckBox, false);
    setSliderAndText(kSaturationSlider, 0);
    disableSlider(kSaturationSlider, kSaturationSlider + kFieldOffset, kSaturationLabel);
    return;
  }
  enableControl(kColorRangeCheckBox, true);
  updateColorSwatch(p.fromColor, kFromColorSwatch);
  updateColorSwatch(p.toColor, kToColorSwatch);
  enableSlider(kSaturationSlider, kSaturationSlider + kFieldOffset, kSaturationLabel);
}

void PExposureController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kExposureSlider:
    case kExposureField:
      // The base pairing would copy whole stops only: pair them here and only redraw.
      kExposure.follow(*this, Toolkit::Tag(sender));
      PGUIControllerC::controlChanged(nullptr);
      return;
    case kResetExposureButton: doResetExposure(); break;
    default: break;
  }
  PTonalController::controlChanged(sender);
}

void PExposureController::doResetExposure() {
  for (const int32_t tag : {kExposureSlider, kOffsetSlider, kShadowDepthSlider, kSaturationSlider}) {
    setSliderAndText(tag, 0);
  }
}

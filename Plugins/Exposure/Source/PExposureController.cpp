#include "Plugins/Exposure/Source/PExposureController.h"

#include <cmath>

#include "Platform/Toolkit/NumberFormatter.h"
#include "Platform/Toolkit/Tags.h"

using namespace exposure_dialog;
using namespace tonal_dialog;

namespace {

constexpr double kHundredthsPerStop = 100;

} // namespace

void PExposureController::awakeFromNib() {
  PTonalController::awakeFromNib();
  if (auto* field = dynamic_cast<QWidget*>(viewWithTag(kExposureField))) {
    Toolkit::SetNumberFormatter(field, Toolkit::NumberFormatter(1, 2, 2));
  }
}

void PExposureController::setOwnParameters(const Parameters& p) {
  setupBrightnessRangeSliders(p.darkLimit, p.lightLimit, p.target);
  setFloatText(kExposureField, p.exposure / kHundredthsPerStop);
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
      pairExposureSliderWithField(Toolkit::Tag(sender));
      PGUIControllerC::controlChanged(nullptr);
      return;
    case kResetExposureButton: doResetExposure(); break;
    default: break;
  }
  PTonalController::controlChanged(sender);
}

// The field's stops, read in single precision, land on the nearest hundredth: 1.15 is 115.
void PExposureController::pairExposureSliderWithField(int32_t senderTag) {
  if (senderTag == kExposureSlider) {
    setFloatText(kExposureField, getControlValue(kExposureSlider) / kHundredthsPerStop);
  } else {
    const double stops = getControlFloatValue(kExposureField);
    setControlValue(kExposureSlider, int32_t(std::lround(stops * kHundredthsPerStop)));
  }
}

void PExposureController::doResetExposure() {
  for (const int32_t tag : {kExposureSlider, kOffsetSlider, kShadowDepthSlider, kSaturationSlider}) {
    setSliderAndText(tag, 0);
  }
}

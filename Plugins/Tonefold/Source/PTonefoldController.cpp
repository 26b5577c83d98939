/*
 * Two buttons each put a group of four sliders back to their defaults, and the saturation slider
 * is enabled only for an image with colour. The resets go through setSliderAndText, so slider and
 * text change together.
 */
#include "Plugins/Tonefold/Source/PTonefoldController.h"

#include "Platform/Toolkit/Tags.h"

using namespace tonefold_dialog;
using namespace tonal_dialog;

namespace {

struct Reset {
  int32_t tag;
  int32_t value;
};

// Tag and default both come from the key's row in kParameterRows at compile time, so a default
// changed there reaches the reset too.
#define QL_RESET(key) Reset{RowTag(kParameterRows, key), RowDefault(kParameterRows, key)}
constexpr Reset kExposureDefaults[] = {QL_RESET("ShEx"), QL_RESET("ShFc"), QL_RESET("HiEx"), QL_RESET("HiFc")};
constexpr Reset kRangeDefaults[] = {QL_RESET("ShDP"), QL_RESET("ShTh"), QL_RESET("Offs"), QL_RESET("BlPt")};
#undef QL_RESET

} // namespace

void PTonefoldController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kResetExposureButton: doResetExposure(); break;
    case kResetRangeButton: doResetRange(); break;
    default: break;
  }
  // Runs for every sender, the reset buttons included, and after a reset has set its sliders.
  PTonalController::controlChanged(sender);
}

void PTonefoldController::doResetExposure() {
  for (const Reset& r : kExposureDefaults) setSliderAndText(r.tag, r.value);
}

void PTonefoldController::doResetRange() {
  for (const Reset& r : kRangeDefaults) setSliderAndText(r.tag, r.value);
}

// One channel has no colour to saturate: the slider keeps the stored value but cannot be moved.
void PTonefoldController::setOwnParameters(const Parameters& p) {
  if (p.hasColour) {
    enableSlider(kSaturationSlider, kSaturationSlider + kFieldOffset, kSaturationLabel);
  } else {
    disableSlider(kSaturationSlider, kSaturationSlider + kFieldOffset, kSaturationLabel);
  }
}

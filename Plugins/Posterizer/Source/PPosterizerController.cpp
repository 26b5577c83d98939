/*
 * Adapts the shared row-driven dialog to the posterizer's settings. Loaded parameters decide
 * whether the hue controls are enabled, and the three reset buttons write fixed values into their
 * group of controls before the base class handles the same event.
 */
#include "Plugins/Posterizer/Source/PPosterizerController.h"

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

using namespace posterizer_dialog;
using tonal_dialog::RowTag;

namespace {

// Tags are looked up by row key at compile time, so the parameter table stays their single source.
constexpr int32_t kValueDivisions = RowTag(kParameterRows, "ValD");
constexpr int32_t kHueDivisions = RowTag(kParameterRows, "HueD");
constexpr int32_t kSelectionShift = RowTag(kParameterRows, "SeSh");
constexpr int32_t kHueChange = RowTag(kParameterRows, "HueC");
constexpr int32_t kAmount = RowTag(kParameterRows, "Amnt");
constexpr int32_t kOutputMode = RowTag(kParameterRows, "OMde");
constexpr int32_t kBlackPoint = RowTag(kParameterRows, "Blak");
constexpr int32_t kWhitePoint = RowTag(kParameterRows, "Wite");

} // namespace

void PPosterizerController::setOwnParameters(const Parameters& p) {
  // Grey, duotone and Lab images have no hue: their hue values are shown, and kept, but not offered.
  const bool hue = !p.greyOrLabImage;
  enableControl(kResetHuesButton, hue);
  for (int32_t slider : {kHueDivisions, kSelectionShift, kHueChange})
    enableDisableSlider(slider, slider + kLabelOffset, hue);
}

void PPosterizerController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
  case kResetTonesButton: doResetLuminance(); break;
  case kResetHuesButton: doResetColors(); break;
  case kResetOutputButton: doResetOutput(); break;
  default: break;
  }
  // Called last and for every sender, so the base class runs after a reset has changed the
  // controls.
  PGUIControllerC::controlChanged(sender);
}

void PPosterizerController::doResetLuminance() {
  setSliderAndText(kValueDivisions, 3);
  setControlValue(kBlackPoint, 0);
  setControlValue(kWhitePoint, 0);
}

void PPosterizerController::doResetColors() {
  setSliderAndText(kHueDivisions, 3);
  setSliderAndText(kSelectionShift, 0);
}

// Hue change is reset here, not with the hue divisions and shift.
void PPosterizerController::doResetOutput() {
  setSliderAndText(kAmount, 100);
  setSliderAndText(kHueChange, 0);
  setControlValue(kOutputMode, 0);
}

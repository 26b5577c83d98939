/*
 * Keeps the Illumination dialog's own controls in step with the image and the record, and hands
 * each control change on to the shared controller. Loading a record and clicking the transparency
 * box both end in doTransparencyChange, so the slider's label follows the box either way.
 */
#include "Plugins/Illumination/Source/PIlluminationController.h"

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/ControlValues.h"

using namespace illumination_dialog;
using namespace tonal_dialog;

void PIlluminationController::setOwnParameters(const Parameters& p) {
  // Transparency needs a layer that has it, and Lab's planes hold none to fade.
  const bool offered = p.hasTransparency && !p.isLab;
  enableControl(kTransparencyCheckBox, offered);
  // Cleared as well as disabled, so a record that holds the option on does not keep it here; the
  // label step below then reads the box as off.
  if (!offered) setControlValue(kTransparencyCheckBox, 0);
  doTransparencyChange();
}

void PIlluminationController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kResetAllButton: doResetAll(); break;
    case kTransparencyCheckBox: doTransparencyChange(); break;
    default: break;
  }
  // The base class runs last, so it sees the sliders where a reset has left them.
  PTonalController::controlChanged(sender);
}

void PIlluminationController::doRightClickInProxy(const Toolkit::Notification&) {
  const std::optional<int> direction = rightClickDirection();
  // Without a direction the slider and the preview stay as they are.
  if (!direction) return;
  setSliderAndText(kLightDirectionSlider, *direction);
  updateProxyItem();
}

void PIlluminationController::doResetAll() {
  // The zone weights' tags, 1202 to 1204, lie outside this range, so they keep their values.
  for (const ParamRow& row : kParameterRows)
    if (row.tag >= 1001 && row.tag <= 1007) setSliderAndText(row.tag, row.value);
}

void PIlluminationController::doResetCorrection() {
  static constexpr int32_t kWeights[] = {RowTag(kParameterRows, "Lite"), RowTag(kParameterRows, "MidT"),
                                         RowTag(kParameterRows, "Dark")};
  for (const int32_t tag : kWeights) setSliderAndText(tag, 100);
}

void PIlluminationController::doTransparencyChange() {
  if (QObject* label = viewWithTag(kRaiseBrightnessLabel))
    ControlValue::SetString(label, getControlValue(kTransparencyCheckBox) == 1 ? "Transparency" : "Raise brightness");
}

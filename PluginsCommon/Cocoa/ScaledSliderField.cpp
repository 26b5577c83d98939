/*
 * Converts between a slider's whole count and the decimal in its field; the slider's count is the
 * exact value, the field its rendering.
 */
#include "PluginsCommon/Cocoa/ScaledSliderField.h"

#include <cmath>

#include "Platform/Toolkit/NumberFormatter.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"

void ScaledSliderField::setUpField(PGUIControllerC& dialog) const {
  if (auto* widget = dynamic_cast<QWidget*>(dialog.viewWithTag(field))) {
    Toolkit::SetNumberFormatter(widget, Toolkit::NumberFormatter(1, decimals, decimals));
  }
}

void ScaledSliderField::show(PGUIControllerC& dialog, int32_t count) const {
  dialog.setControlValue(slider, count);
  dialog.setFloatText(field, count / scale);
}

bool ScaledSliderField::follow(PGUIControllerC& dialog, int32_t tag) const {
  if (tag == slider) {
    dialog.setFloatText(field, dialog.getControlValue(slider) / scale);
  } else if (tag == field) {
    // Rounding matters here: 1.15 in single precision is about 1.14999998, which times 100 would
    // be cut to 114 by a cast.
    dialog.setControlValue(slider, int32_t(std::lround(dialog.getControlFloatValue(field) * scale)));
  } else {
    return false;
  }
  return true;
}

#include "Plugins/Silvermote/Source/PSilvermoteController.h"

#include <cmath>

#include "Platform/Toolkit/NumberFormatter.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

using namespace silvermote_dialog;

namespace {

constexpr double kTenths = 10;

bool IsSizeTag(int32_t tag) {
  return tag == kLumSize || tag == kLumSize + kFieldOffset || tag == kColorSize || tag == kColorSize + kFieldOffset;
}

} // namespace

void PSilvermoteController::awakeFromNib() {
  for (int32_t slider : {kLumSize, kColorSize})
    if (auto* field = dynamic_cast<QWidget*>(viewWithTag(slider + kFieldOffset)))
      Toolkit::SetNumberFormatter(field, Toolkit::NumberFormatter(1, 1, 1));
}

void PSilvermoteController::setSize(int32_t slider, int32_t tenths) {
  setControlValue(slider, tenths);
  setFloatText(slider + kFieldOffset, tenths / kTenths);
}

void PSilvermoteController::setOwnParameters(const Parameters& p) {
  setSize(kLumSize, p.lumSize);
  setSize(kColorSize, p.colorSize);
  setControlValue(kShowLum, p.showLumGrain);
  setControlValue(kShowColor, p.showColorGrain);
  mNoColor = p.greyImage != 0;
  if (mNoColor) {
    setControlValue(kColorSwitch, 0);
    setControlValue(kShowLum, 1);
    setControlValue(kShowColor, 0);
  }
  enableControl(kColorSwitch, !mNoColor);
  adjustGrainControls();
}

void PSilvermoteController::getOwnParameters(Parameters* p) {
  p->showLumGrain = Boolean(getControlValue(kShowLum) != 0);
  p->showColorGrain = Boolean(getControlValue(kShowColor) != 0);
}

void PSilvermoteController::enableGroup(const int32_t (&sliders)[7], int32_t reset, int32_t resetWeights,
                                        int32_t photo, bool enable) {
  for (int32_t slider : sliders) enableDisableSlider(slider, slider + kLabelOffset, enable);
  enableControl(reset, enable);
  enableControl(resetWeights, enable);
  enableControl(photo, enable);
}

void PSilvermoteController::adjustGrainControls() {
  const bool lum = getControlValue(kLumSwitch) == 1;
  const bool color = getControlValue(kColorSwitch) == 1;
  if (!lum && !color) {
    setControlValue(kGrainOnly, 0);
    enableControl(kGrainOnly, false);
    enableControl(kShowLum, false);
    enableControl(kShowColor, false);
  } else {
    enableControl(kGrainOnly, true);
    enableControl(kShowLum, true);
    enableControl(kShowColor, !mNoColor);
  }
  enableGroup(kLumSliders, kResetLum, kResetLumWeights, kLumPhoto, lum);
  enableGroup(kColorSliders, kResetColor, kResetColorWeights, kColorPhoto, color);
  // The grain-only box may just have been switched off: its choices follow it.
  showGrainChanged();
  if (window()) window()->update();
}

void PSilvermoteController::showGrainChanged() { enableControl(kGrainChoice, getControlValue(kGrainOnly) != 0); }

void PSilvermoteController::doResetBWGrain() {
  setSliderAndText(1001, tonal_dialog::RowDefault(kParameterRows, "P001"));
  setSize(kLumSize, tonal_dialog::RowDefault(kParameterRows, "P002"));
  setSliderAndText(1003, tonal_dialog::RowDefault(kParameterRows, "P003"));
  setSliderAndText(1000, tonal_dialog::RowDefault(kParameterRows, "P004"));
}

void PSilvermoteController::doResetBWGrainLevels() {
  for (int32_t slider : {1005, 1006, 1007}) setSliderAndText(slider, 100);
}

void PSilvermoteController::doResetColorGrain() {
  setSliderAndText(1008, tonal_dialog::RowDefault(kParameterRows, "P008"));
  setSize(kColorSize, tonal_dialog::RowDefault(kParameterRows, "P009"));
  setSliderAndText(1010, tonal_dialog::RowDefault(kParameterRows, "P010"));
  setSliderAndText(1011, tonal_dialog::RowDefault(kParameterRows, "P011"));
}

void PSilvermoteController::doResetColorGrainLevels() {
  for (int32_t slider : {1012, 1013, 1014}) setSliderAndText(slider, 100);
}

void PSilvermoteController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  if (IsSizeTag(tag)) {
    // The base pairing would copy whole numbers: pair the tenths here and only redraw. A typed
    // size lands on the nearest tenth, so 2.3 stays 23.
    const int32_t slider = tag < 2000 ? tag : tag - kFieldOffset;
    if (tag == slider)
      setFloatText(slider + kFieldOffset, getControlValue(slider) / kTenths);
    else
      setControlValue(slider, int32_t(std::lround(getControlFloatValue(tag) * kTenths)));
    PGUIControllerC::controlChanged(nullptr);
    return;
  }
  switch (tag) {
  case kLumSwitch:
  case kColorSwitch: adjustGrainControls(); break;
  case kGrainOnly: showGrainChanged(); break;
  // The two choices exclude each other.
  case kShowLum: setControlValue(kShowColor, getControlValue(kShowLum) ? 0 : 1); break;
  case kShowColor: setControlValue(kShowLum, getControlValue(kShowColor) ? 0 : 1); break;
  case kResetLum: doResetBWGrain(); break;
  case kResetLumWeights: doResetBWGrainLevels(); break;
  case kResetColor: doResetColorGrain(); break;
  case kResetColorWeights: doResetColorGrainLevels(); break;
  default: break;
  }
  PGUIControllerC::controlChanged(sender);
}

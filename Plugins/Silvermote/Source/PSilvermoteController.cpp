/*
 * Keeps the grain dialog's controls consistent with each other and with the image. Parameters are
 * loaded into the controls first, then the enabled states are worked out from the two grain
 * switches. User changes arrive at controlChanged, which updates the dependent controls before the
 * base class sees the sender. A grey image is remembered in mNoColor, so later updates keep the
 * colour choice disabled.
 */
#include "Plugins/Silvermote/Source/PSilvermoteController.h"

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/ScaledSliderField.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

using namespace silvermote_dialog;

namespace {

constexpr ScaledSliderField kLumGrainSize{kLumSize, kLumSize + kFieldOffset, 10, 1};
constexpr ScaledSliderField kColorGrainSize{kColorSize, kColorSize + kFieldOffset, 10, 1};

} // namespace

void PSilvermoteController::awakeFromNib() {
  for (const ScaledSliderField& size : {kLumGrainSize, kColorGrainSize}) size.setUpField(*this);
}

void PSilvermoteController::setOwnParameters(const Parameters& p) {
  kLumGrainSize.show(*this, p.lumSize);
  kColorGrainSize.show(*this, p.colorSize);
  setControlValue(kShowLum, p.showLumGrain);
  setControlValue(kShowColor, p.showColorGrain);
  mNoColor = p.greyImage != 0;
  // These values override the loaded ones, and must be set before adjustGrainControls, which reads
  // the colour switch to decide what to enable.
  if (mNoColor) {
    setControlValue(kColorSwitch, 0);
    setControlValue(kShowLum, 1);
    setControlValue(kShowColor, 0);
  }
  // adjustGrainControls reads this switch but leaves its enabled state alone, so it is set here.
  enableControl(kColorSwitch, !mNoColor);
  adjustGrainControls();
}

void PSilvermoteController::getOwnParameters(Parameters* p) {
  p->showLumGrain = Boolean(getControlValue(kShowLum) != 0);
  p->showColorGrain = Boolean(getControlValue(kShowColor) != 0);
}

// Each slider's label is found by adding kLabelOffset to the slider's tag, so the two tags must
// keep that distance.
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
  // With both grains off there is no grain to show alone, so the box is cleared as well as
  // disabled.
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

// The size goes through its ScaledSliderField because its text shows tenths; the other rows are
// whole numbers and are set directly.
void PSilvermoteController::doResetBWGrain() {
  setSliderAndText(1001, tonal_dialog::RowDefault(kParameterRows, "P001"));
  kLumGrainSize.show(*this, tonal_dialog::RowDefault(kParameterRows, "P002"));
  setSliderAndText(1003, tonal_dialog::RowDefault(kParameterRows, "P003"));
  setSliderAndText(1000, tonal_dialog::RowDefault(kParameterRows, "P004"));
}

// Puts the three weights back to 100 and leaves the grain's other sliders as they are.
void PSilvermoteController::doResetBWGrainLevels() {
  for (int32_t slider : {1005, 1006, 1007}) setSliderAndText(slider, 100);
}

void PSilvermoteController::doResetColorGrain() {
  setSliderAndText(1008, tonal_dialog::RowDefault(kParameterRows, "P008"));
  kColorGrainSize.show(*this, tonal_dialog::RowDefault(kParameterRows, "P009"));
  setSliderAndText(1010, tonal_dialog::RowDefault(kParameterRows, "P010"));
  setSliderAndText(1011, tonal_dialog::RowDefault(kParameterRows, "P011"));
}

void PSilvermoteController::doResetColorGrainLevels() {
  for (int32_t slider : {1012, 1013, 1014}) setSliderAndText(slider, 100);
}

void PSilvermoteController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  for (const ScaledSliderField& size : {kLumGrainSize, kColorGrainSize}) {
    // The base pairing would copy whole numbers: pair the tenths here and only redraw.
    if (size.follow(*this, tag)) {
      // The early return also skips the switch below, which has no case for a size control.
      PGUIControllerC::controlChanged(nullptr);
      return;
    }
  }
  switch (tag) {
  case kLumSwitch:
  case kColorSwitch: adjustGrainControls(); break;
  case kGrainOnly: showGrainChanged(); break;
  // The two choices exclude each other.
  case kShowLum: setControlValue(kShowColor, getControlValue(kShowLum) ? 0 : 1); break;
  // Clearing one choice sets the other, so one stays on: colour going to 0 sets luminance to 1.
  case kShowColor: setControlValue(kShowLum, getControlValue(kShowColor) ? 0 : 1); break;
  case kResetLum: doResetBWGrain(); break;
  case kResetLumWeights: doResetBWGrainLevels(); break;
  case kResetColor: doResetColorGrain(); break;
  case kResetColorWeights: doResetColorGrainLevels(); break;
  default: break;
  }
  PGUIControllerC::controlChanged(sender);
}

#include "Plugins/Transparency/Source/PTransparencyController.h"

#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Tags.h"

using namespace transparency_dialog;

void PTransparencyController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  if (tag == kResetRangeButton) doReset();
  if (tag == kModeGroup || (tag >= kModeButtons[0] && tag <= kModeButtons[3])) doRadioButtons();
  if (tag == kDarkLimitSlider) doBrightnessDarkLimit();
  if (tag == kLightLimitSlider) doBrightnessLightLimit();
  if (tag == kTargetSlider) {
    doBrightnessTarget();
    // The slider may still be tracking the pointer: settle the order once more after it let go.
    if (QWidget* owner = window()) Toolkit::PerformLater(owner, [this] { doBrightnessTarget(); });
  }
  PGUIControllerC::controlChanged(sender);
}

// The mode travels twice: as the index the dialog shows and as the flags the pass reads. With no
// button on, the index stays as it was and no flag is set.
void PTransparencyController::getOwnParameters(Parameters* p) {
  p->lights = 0;
  p->darks = p->midtones = p->darksLights = 0;
  Boolean* flags[] = {&p->darks, &p->midtones, &p->darksLights};
  for (int32_t mode = 0; mode < 4; ++mode) {
    if (getControlValue(kModeButtons[mode]) != 1) continue;
    p->transparencyMode = mode;
    if (mode == 0) p->lights = 1;
    else *flags[mode - 1] = 1;
    break;
  }
}

void PTransparencyController::setOwnParameters(const Parameters& p) {
  setupBrightnessRangeSliders(p.darkLimit, p.lightLimit, p.target);
  if (p.transparencyMode >= 0 && p.transparencyMode < 4) {
    setControlValue(kModeButtons[p.transparencyMode], 1);
    doUseBrightnessRange(p.transparencyMode >= 2);
  }
  doRadioButtons();
  doBrightnessDarkLimit();
  doBrightnessLightLimit();
  doBrightnessTarget();
}

// Only Midtones and DarksLights limit the effect to a range.
void PTransparencyController::doRadioButtons() {
  doUseBrightnessRange(getControlValue(kModeButtons[0]) != 1 && getControlValue(kModeButtons[1]) != 1);
}

void PTransparencyController::doUseBrightnessRange(bool enable) {
  for (const auto& [slider, label] : kRangeSliders) enableDisableSlider(slider, label, enable);
  enableControl(kRangeHint, enable);
  enableControl(kResetRangeButton, enable);
}

// The whole scale, not the record's defaults; the amount, spread, mode and boxes stay.
void PTransparencyController::doReset() {
  setSliderAndText(kDarkLimitSlider, 0);
  setSliderAndText(kLightLimitSlider, 255);
  setSliderAndText(kTargetSlider, 128);
  setSliderAndText(kSoftnessSlider, 50);
}

void PTransparencyController::setupBrightnessRangeSliders(int32_t dark, int32_t light, int32_t target) {
  tonal_dialog::ShowBrightnessRange(*this, {kDarkLimitSlider, kLightLimitSlider, kTargetSlider}, dark, light, target);
}

void PTransparencyController::moveBrightnessRange(brightness_range::Sliders (*rule)(brightness_range::Sliders)) {
  tonal_dialog::MoveBrightnessRange(*this, {kDarkLimitSlider, kLightLimitSlider, kTargetSlider}, rule);
}

void PTransparencyController::doBrightnessDarkLimit() { moveBrightnessRange(brightness_range::AfterDarkLimitMoved); }
void PTransparencyController::doBrightnessLightLimit() { moveBrightnessRange(brightness_range::AfterLightLimitMoved); }
void PTransparencyController::doBrightnessTarget() { moveBrightnessRange(brightness_range::AfterTargetMoved); }

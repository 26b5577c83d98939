/*
 * Keeps the dialog's controls in step with one another. controlChanged picks a handler by the
 * sender's tag; the handler reads the current control values and shows, enables or moves the
 * controls that depend on them, and then the base class gets the event. setOwnParameters runs
 * several of the same handlers when a record is put into the dialog. Key presses come in by a
 * separate route, set up in awakeFromNib.
 */
#include "Plugins/Quietpix/Source/PQuietpixController.h"

#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Tags.h"

using namespace quietpix_dialog;

namespace {

// Tags and values are taken from the parameter rows, so the reset follows a default changed there;
// as the rows stand, each weight goes back to 100.
constexpr std::pair<int32_t, int32_t> kWeightDefaults[] = {
    {RowTag(kParameterRows, "Lite"), tonal_dialog::RowDefault(kParameterRows, "Lite")},
    {RowTag(kParameterRows, "MidT"), tonal_dialog::RowDefault(kParameterRows, "MidT")},
    {RowTag(kParameterRows, "Dark"), tonal_dialog::RowDefault(kParameterRows, "Dark")}};

} // namespace

void PQuietpixController::awakeFromNib() {
  if (QWidget* owner = window())
    Toolkit::RouteKeyDowns(owner, [this](const Toolkit::KeyDown& event) { return keyDown(event); });
}

void PQuietpixController::setImageStatistics(ImageStatistics* statistics) {
  if (statistics) setImageStats(*statistics);
}

void PQuietpixController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kMaskCheckBox: doMaskOutOfRange(); break;
    case kMethodPopup: doMethod(); break;
    case kNightCheckBox: doDarkImage(); break;
    case kPreserveCheckBox: doUsePreserveDetails(); break;
    case kMaskUnpreservedCheckBox: doMaskUnpreserved(); break;
    case kDarkLimitSlider: doBrightnessDarkLimit(); break;
    case kLightLimitSlider: doBrightnessLightLimit(); break;
    case kTargetSlider:
      doBrightnessTarget();
      // The slider may still be tracking the pointer: settle the order once more after it let go.
      if (QWidget* owner = window()) Toolkit::PerformLater(owner, [this] { doBrightnessTarget(); });
      break;
    case kResetWeightsButton: doResetCorrection(); break;
    case kRangeCheckBox: doTargetRange(); break;
    default: break;
  }
  // Comes after the switch, so the base class runs once the dependent controls are settled. For a
  // tag not listed above it is the only step.
  PGUIControllerC::controlChanged(sender);
}

void PQuietpixController::getOwnParameters(Parameters* p) {
  p->maskColor = getSwatchColorPS(kMaskSwatch);
  p->detailColor = getSwatchColorPS(kDetailSwatch);
  // The selectedTab row has no control tag, so the tab is read by hand; without a tab view the
  // record keeps the value it had.
  if (tabView1()) p->selectedTab = tabView1()->currentIndex();
}

void PQuietpixController::setOwnParameters(const Parameters& p) {
  setSwatchColorPS(kMaskSwatch, p.maskColor);
  setSwatchColorPS(kDetailSwatch, p.detailColor);
  enableControl(kMaskSwatch, p.maskOutOfRange && p.useRange);
  enableControl(kDetailSwatch, p.preserve && p.maskUnpreserved);
  if (tabView1()) tabView1()->setCurrentIndex(p.selectedTab);
  // From here on the handlers read the controls and not p, so the row controls must already show
  // p's values.
  doMaskOutOfRange();
  doUseBrightnessRange();
  doUsePreserveDetails();
  doMethod();
  doBrightnessDarkLimit();
  doBrightnessLightLimit();
  doBrightnessTarget();
}

// An index the pop-up does not offer changes nothing.
void PQuietpixController::doMethod() {
  const int32_t method = getControlValue(kMethodPopup);
  if (method < 0 || method > kLastMethod) return;
  // Each line belongs to one method: 3 shows the channels and hides the focus, 0 does the reverse,
  // and 1, 2 and 4 hide both.
  hideShowPatchRGBLine(method == kChannelRank);
  hideShowSoftFocusLine(method == kEdgeAwareMean);
}

void PQuietpixController::hideShowSoftFocusLine(bool show) {
  for (const int32_t tag : kFocusLine) hideShowView(tag, !show);
}

void PQuietpixController::hideShowPatchRGBLine(bool show) {
  hideShowView(kChannelLabel, !show);
  for (const int32_t tag : kChannelCheckBoxes) hideShowView(tag, !show);
}

void PQuietpixController::doUsePreserveDetails() {
  const bool on = getControlValue(kPreserveCheckBox) == 1;
  for (const auto& [slider, label] : kDetailSliders) enableDisableSlider(slider, label, on);
  enableControl(kMaskUnpreservedCheckBox, on);
  // Enabled along with the group, then narrowed by doMaskUnpreserved, so the order matters. With
  // preservation off the swatch stays disabled even if its own check box is ticked.
  enableControl(kDetailSwatch, on);
  if (on) doMaskUnpreserved();
}

void PQuietpixController::doMaskUnpreserved() {
  enableControl(kDetailSwatch, getControlValue(kMaskUnpreservedCheckBox) == 1);
}

void PQuietpixController::doMaskOutOfRange() {
  const bool range = getControlValue(kRangeCheckBox) == 1;
  enableControl(kMaskCheckBox, range);
  // The swatch needs both check boxes: with the range on and the mask off, the mask check box can
  // be used but its colour cannot.
  enableControl(kMaskSwatch, range && getControlValue(kMaskCheckBox) == 1);
}

void PQuietpixController::doTargetRange() {
  if (getControlValue(kRangeCheckBox) == 1) {
    doMaskOutOfRange();
    setControlValue(kNightCheckBox, 0);
  }
  // Runs for ticking and unticking alike, since the sliders have to be disabled again when the
  // range goes off.
  doUseBrightnessRange();
}

void PQuietpixController::doDarkImage() {
  if (getControlValue(kNightCheckBox) == 1) setControlValue(kRangeCheckBox, 0);
}

// The range's own controls only: this dialog has the sliders, their labels and the hint.
void PQuietpixController::doUseBrightnessRange() {
  const bool on = getControlValue(kRangeCheckBox) == 1;
  enableDisableSlider(kDarkLimitSlider, tonal_dialog::kDarkLimitLabel, on);
  enableDisableSlider(kLightLimitSlider, tonal_dialog::kLightLimitLabel, on);
  enableDisableSlider(kSoftnessSlider, tonal_dialog::kBrightnessSoftnessLabel, on);
  enableDisableSlider(kTargetSlider, tonal_dialog::kTargetLabel, on);
  enableControl(tonal_dialog::kBrightnessRangeHint, on);
  doMaskOutOfRange();
}

void PQuietpixController::doBrightnessDarkLimit() { moveBrightnessRange(brightness_range::AfterDarkLimitMoved); }
void PQuietpixController::doBrightnessLightLimit() { moveBrightnessRange(brightness_range::AfterLightLimitMoved); }
void PQuietpixController::doBrightnessTarget() { moveBrightnessRange(brightness_range::AfterTargetMoved); }

// The rule takes all three slider positions and returns all three, so moving one slider can shift
// the other two; the callers differ only in which slider counts as the one moved.
void PQuietpixController::moveBrightnessRange(brightness_range::Sliders (*rule)(brightness_range::Sliders)) {
  tonal_dialog::MoveBrightnessRange(*this, {kDarkLimitSlider, kLightLimitSlider, kTargetSlider}, rule);
}

void PQuietpixController::doResetCorrection() {
  for (const auto& [tag, value] : kWeightDefaults) setSliderAndText(tag, value);
}

bool PQuietpixController::keyDown(const Toolkit::KeyDown& event) {
  // The check boxes are visible only while the method is 3, so with another method the keys are
  // left unhandled.
  if (controlIsHidden(kChannelCheckBoxes[0])) return false;
  if (!event.command || event.shift || event.control || event.option || event.characters.isEmpty()) return false;
  // Relies on the check boxes holding 0 or 1: 1 - 0 ticks, 1 - 1 clears.
  const auto toggle = [this](int32_t tag) { setControlValue(tag, 1 - getControlValue(tag)); };
  switch (event.characters.at(0).unicode()) {
    case 'r': toggle(kChannelCheckBoxes[0]); return true;
    case 'g': toggle(kChannelCheckBoxes[1]); return true;
    case 'b': toggle(kChannelCheckBoxes[2]); return true;
    case 'a': {
      // The state is read in full before anything is set. From red 0, green 1, blue 0 the first
      // press ticks all three, and the next one clears them.
      bool allOn = true;
      for (const int32_t tag : kChannelCheckBoxes) allOn = allOn && getControlValue(tag) == 1;
      for (const int32_t tag : kChannelCheckBoxes) setControlValue(tag, allOn ? 0 : 1);
      return true;
    }
    default: return false;
  }
}

/*
 * Turns the Sepiacraft dialog's control events into slider values, swatch colours and enabled
 * states, and moves the dialog's own settings to and from Parameters. Events enter through
 * controlChanged, which does this dialog's work first and then hands over to PTonalController; the
 * cases that return early have already called the base themselves. The toning colour is held by
 * the hue and strength sliders, and the swatch is only a picture of them, so whatever writes those
 * sliders must refresh it afterwards.
 */
#include "Plugins/Sepiacraft/Source/PSepiacraftController.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/CRainbowBar.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "PluginsCommon/Cocoa/ScaledSliderField.h"

using namespace sepiacraft_dialog;
using namespace tonal_dialog;

namespace {

// With the scale of 10, a grade of 2.5 is slider position 25.
constexpr ScaledSliderField kMultigrade{kMultigradeSlider, kMultigradeField, 10, 1};

} // namespace

void PSepiacraftController::awakeFromNib() {
  PTonalController::awakeFromNib();
  kMultigrade.setUpField(*this);
  // The cast gives null when the view is absent or of another type, and the bar is then left as it
  // is.
  if (auto* bar = dynamic_cast<CRainbowBar*>(viewWithTag(kRainbowBar))) {
    bar->setScale(kScaleLow, kScaleHigh);
    bar->setColours([](int32_t position) {
      double r = 0, g = 0, b = 0;
      // The strength is fixed at 100 here, so the bar shows its hues at that strength wherever the
      // strength slider stands. The swatch follows the slider.
      GetColorFromSwatch(position, true, 100, r, g, b);
      return QColor(int(r), int(g), int(b));
    });
  }
}

void PSepiacraftController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  switch (tag) {
    case kResetToningButton: doResetGrey(); break;
    case kResetGreyButton: doReset(); break;
    case kColorSlider:
      // The slider's field is the swatch: it keeps no number.
      updateColorSwatch();
      // The null sender gives the base no control to pair with a text field, but it still does its
      // general update.
      PTonalController::controlChanged(nullptr);
      return;
    // A moved slider already holds the new strength, so the swatch can be refreshed before the
    // base runs. The typed field below needs the opposite order.
    case kStrengthSlider: updateColorSwatch(); break;
    case kStrengthSlider + kFieldOffset:
      // The typed strength reaches the slider first, so that the swatch shows it.
      PTonalController::controlChanged(sender);
      updateColorSwatch();
      return;
    case kMultigradeSlider:
    case kMultigradeField:
      // The base pairing would copy whole numbers: pair the grade here and only redraw.
      kMultigrade.follow(*this, tag);
      PTonalController::controlChanged(nullptr);
      return;
    case kAddFilterCheckBox: doAddFilter(); break;
    case kRainbowBar: doRainbowBarClick(); break;
    case kPresetPopup: doPreset(); break;
    case kUseColorPickCheckBox: doUseColorPicker(); break;
    case kColorButtons: {
      const int32_t index = getControlValue(kColorButtons);
      // Without a selection the index may be -1, so both ends are checked before the table is
      // read.
      if (index >= 0 && index < int32_t(std::size(kColorButtonPositions))) colorButtonPressed(kColorButtonPositions[index]);
      break;
    }
    default: break;
  }
  // The base comes last so that it works with the values the cases above have just written.
  PTonalController::controlChanged(sender);
}

void PSepiacraftController::updateColorSwatch() {
  double r = 0, g = 0, b = 0;
  // The colour components come back as doubles and are cut, not rounded, to whole 8-bit levels
  // before being widened: 127.9 becomes 127.
  GetColorFromSwatch(getControlValue(kColorSlider), true, getControlValue(kStrengthSlider), r, g, b);
  setTextFieldSwatchColorAndTextPS(kColorSwatch, Convert8bitTo16bitPSRGB(int(r), int(g), int(b)), QString());
}

void PSepiacraftController::doRainbowBarClick() {
  auto* bar = dynamic_cast<CRainbowBar*>(viewWithTag(kRainbowBar));
  // The assertion's result guards the bar pointer, which is dereferenced below.
  if (!Toolkit::ToolkitAssert(bar != nullptr, "doRainbowBarClick", "PSepiacraftController", __LINE__,
                              QStringLiteral("doRainbowBarClick:bar != nil, tag = %1").arg(kRainbowBar))) {
    return;
  }
  setControlValue(kColorSlider, bar->clickedPosition());
  updateColorSwatch();
}

void PSepiacraftController::colorButtonPressed(int32_t position) {
  setControlValue(kColorSlider, position);
  updateColorSwatch();
}

// Only the enabled states change; hue and strength keep their values, so switching the filter off
// and on again loses nothing.
void PSepiacraftController::doAddFilter() {
  const bool on = getControlValue(kAddFilterCheckBox) != 0;
  enableControl(kColorButtons, on);
  enableControl(kRainbowBar, on);
  enableDisableSlider(kColorSlider, kColorSlider + kLabelOffset, on);
  enableDisableSlider(kStrengthSlider, kStrengthSlider + kLabelOffset, on);
  updateColorSwatch();
}

void PSepiacraftController::doUseColorPicker() {
  const bool on = getControlValue(kUseColorPickCheckBox) == 1;
  enableControl(kPickedSwatch, on);
  enableDisableSlider(kPickAmountSlider, kPickAmountSlider + kLabelOffset, on);
}

void PSepiacraftController::doPreset() {
  const int32_t index = getControlValue(kPresetPopup);
  if (!Toolkit::ToolkitAssert(index < kToningPresetCount, "doPreset", "PSepiacraftController", __LINE__,
                              QStringLiteral("preset value invalid"))) {
    return;
  }
  // No selection (-1) reads the neutral row, never before the table.
  const std::array<int32_t, 4>& row = PresetRow(index);
  // The row's four numbers go to four consecutive tags, so the order of the sliders' tags must
  // match the order within a row.
  for (int32_t i = 0; i < 4; ++i) setSliderAndText(kFirstToningSlider + i, row[size_t(i)]);
}

// Neutral differs by control: the two end points return to 0, while the midpoint and the grade
// have neutral constants of their own. The grade goes through kMultigrade because its field does
// not show the raw slider number.
void PSepiacraftController::doReset() {
  setControlValue(kBlackPointSlider, 0);
  setControlValue(kWhitePointSlider, 0);
  setSliderAndText(kGreyMidpointSlider, kNeutralMidpoint);
  kMultigrade.show(*this, kNeutralGrade);
}

// Despite its name, this clears toning sliders; the grey controls are reset by doReset.
// controlChanged connects the buttons accordingly.
void PSepiacraftController::doResetGrey() {
  for (int32_t tag = kFirstToningSlider; tag < kFirstToningSlider + 3; ++tag) setSliderAndText(tag, 0);
}

// 100 is the zones' neutral value, so a reset to 0 would not be neutral.
void PSepiacraftController::doResetCorrection() { resetZoneSliders(kFirstZoneSlider, kZoneCount, 100); }

void PSepiacraftController::getOwnParameters(Parameters* p) {
  // The slider keeps tenths, as the record does: what was shown is stored unchanged.
  p->multigrade = getControlValue(kMultigradeSlider);
  p->ClrP = getSwatchColorPS(kPickedSwatch);
  ColorToColors(p);
  // No selection counts as the neutral preset.
  p->Preset = std::max(0, getControlValue(kPresetPopup));
  p->HistogramZoom = getControlValue(kHistogramScale);
  // If the layout has no such tab view, the stored page number stays as it was.
  if (tabView1()) p->Tab1 = tabView1()->currentIndex();
  if (tabView2()) p->Tab2 = tabView2()->currentIndex();
}

void PSepiacraftController::setOwnParameters(const Parameters& p) {
  // This only selects the entry and does not call doPreset, whose table row would overwrite toning
  // values the user had adjusted after choosing the preset.
  setControlValue(kPresetPopup, p.Preset);
  kMultigrade.show(*this, p.multigrade);
  setSwatchColorPS(kPickedSwatch, p.ClrP);
  setControlValue(kHistogramScale, p.HistogramZoom);
  if (tabView1()) tabView1()->setCurrentIndex(p.Tab1);
  if (tabView2()) tabView2()->setCurrentIndex(p.Tab2);
  // These two read their check boxes, which are not set here, so the boxes must already hold the
  // new state. doAddFilter also refreshes the swatch from the sliders.
  doUseColorPicker();
  doAddFilter();
}

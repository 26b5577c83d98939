/*
 * Runs the parts of the Umbrafix dialog that go beyond the shared tonal controller: the colour
 * include slider, the hue and brightness swatches, the brightness range group and the grey mask of
 * one-channel images. Loading a record sets the availability of these controls and paints the
 * swatches. After that controlChanged refreshes whatever depends on the moved control and then
 * passes the event on to the base class. The swatches keep no state of their own; they are
 * computed from the current slider and check box values each time.
 */
#include "Plugins/Umbrafix/Source/PUmbrafixController.h"

#include <QWidget>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Colors.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Tonal/HueColor.h"

using namespace umbrafix_dialog;
using namespace tonal_dialog;

// With the range on, both hue swatches share its middle lightness: 100 to 200 gives 150 for any
// hue. The division rounds down, so 0 to 255 gives 127.
int32_t umbrafix_dialog::HueSwatchLightness(bool useBrightnessRange, int32_t from, int32_t to, int32_t hue) {
  return useBrightnessRange ? (from + to) / 2 : tonal::HueCircleSwatchLightness(hue);
}

void PUmbrafixController::getOwnParameters(Parameters* p) { p->activeMaskColor = p->maskColor; }

void PUmbrafixController::setOwnParameters(const Parameters& p) {
  // Without colour there is no saturation to include: the value stands at its default.
  const bool colourInclude = p.colorIncludeEnabled;
  setSliderAndText(kColorIncludeSlider, colourInclude ? p.colorInclude : kDefaultColorInclude);
  for (const int32_t tag : {kColorIncludeSlider, kColorIncludeSlider + kFieldOffset}) enableControl(tag, colourInclude);
  enableStaticTextControl(kColorIncludeLabel, colourInclude);

  // Must be set before setGreyMask, which asserts it.
  mis1Channel = p.is1Channel;
  if (mis1Channel) {
    setGreyMask(kMaskSwatch);
    setControlValue(kColorRangeCheckBox, 0);
  }
  // Lab keeps its stored hue range, but only its lightness has a brightness the user sees.
  enableControl(kColorRangeCheckBox, !p.isLab && !p.is1Channel);

  // The swatches are painted from the sliders and not from the record, so the sliders must already
  // hold the record's values at this point.
  for (const int32_t slider : {kFromBrightnessSlider, kToBrightnessSlider}) updateBrightnessSwatch(slider);
  doUseBrightnessRange(p.useBrightnessRange);
  updateColorSwatches();
}

void PUmbrafixController::controlChanged(QObject* sender) {
  switch (const int32_t tag = Toolkit::Tag(sender)) {
    case kResetButton: setSliderAndText(kAdjustBlacksSlider, 0); break;
    case kBrightnessRangeCheckBox:
      doUseBrightnessRange(getControlValue(tag) == 1);
      updateColorSwatches(); // their lightness comes from the range while it is on
      break;
    case kFromBrightnessSlider:
    case kToBrightnessSlider:
      updateBrightnessSwatch(tag);
      updateColorSwatches();
      break;
    case kSwapBrightnessButton: invertBrightness(); break;
    default: break;
  }
  // The base class sees every sender, including those handled above, and does so last, when the
  // swatches and enabled states are up to date.
  PTonalController::controlChanged(sender);
}

void PUmbrafixController::setSwatchTextFor(int32_t swatchTag, int32_t lightness) {
  // Keeps the number readable on its swatch: lightness 127 still gets white text, 128 the normal
  // text colour. A tag without a widget is skipped.
  if (auto* field = dynamic_cast<QWidget*>(viewWithTag(swatchTag)))
    Toolkit::SetTextColor(field, lightness > 127 ? Toolkit::ControlTextColor() : QColor(Qt::white));
}

void PUmbrafixController::setColorSwatch(int32_t hue, int32_t swatchTag) {
  const int32_t Y = HueSwatchLightness(getControlValue(kBrightnessRangeCheckBox) == 1,
                                       getControlValue(kFromBrightnessSlider), getControlValue(kToBrightnessSlider), hue);
  setTextFieldSwatchColorAndTextPS(swatchTag, tonal::HueCircleSwatch(hue, Y), QString::number(hue));
  setSwatchTextFor(swatchTag, Y);
}

void PUmbrafixController::updateColorSwatches() {
  setColorSwatch(getControlValue(kFromColorSlider), kFromHueSwatch);
  setColorSwatch(getControlValue(kToColorSlider), kToHueSwatch);
}

// Nothing here keeps the first hue below the second: 20 to 200 simply becomes 200 to 20.
void PUmbrafixController::doInvertColorRange(QObject*) {
  const int32_t from = getControlValue(kFromColorSlider);
  setControlValue(kFromColorSlider, getControlValue(kToColorSlider));
  setControlValue(kToColorSlider, from);
  updateColorSwatches();
}

void PUmbrafixController::updateBrightnessSwatch(int32_t sliderTag) {
  const int32_t v = getControlValue(sliderTag);
  const int32_t swatch = BrightnessSwatchOf(sliderTag);
  setTextFieldSwatchColorAndText(swatch, RGBColor{uint16_t(v), uint16_t(v), uint16_t(v)}, QString::number(v));
  setSwatchTextFor(swatch, v);
}

void PUmbrafixController::invertBrightness() {
  const int32_t from = getControlValue(kFromBrightnessSlider);
  // The old lower value is saved first because this line overwrites it. Both brightness swatches
  // then need repainting, since each shows its own slider's value.
  setControlValue(kFromBrightnessSlider, getControlValue(kToBrightnessSlider));
  setControlValue(kToBrightnessSlider, from);
  for (const int32_t slider : {kFromBrightnessSlider, kToBrightnessSlider}) updateBrightnessSwatch(slider);
  updateColorSwatches();
}

// The check box itself is not in the list, so the user can always turn the range back on. Both
// loading a record and clicking the box come through here, and each ends by refreshing the
// out-of-range mask.
void PUmbrafixController::doUseBrightnessRange(bool on) {
  for (const int32_t tag : {kFromBrightnessSlider, kToBrightnessSlider, kBrightnessSoftnessSlider,
                            kBrightnessSoftnessSlider + kFieldOffset, BrightnessSwatchOf(kFromBrightnessSlider),
                            BrightnessSwatchOf(kToBrightnessSlider), kSwapBrightnessButton, kBrightnessRangeHint})
    enableControl(tag, on);
  for (const int32_t label : {kDarkLimitLabel, kLightLimitLabel, kBrightnessSoftnessLabel}) enableStaticTextControl(label, on);
  doMaskOutOfRange();
}

void PUmbrafixController::setGreyMask(int32_t swatchTag) {
  Toolkit::ToolkitAssert(mis1Channel, "PUmbrafixController::setGreyMask", "Plugins/Umbrafix/Source/PUmbrafixController",
                         __LINE__, QStringLiteral("Not mis1Channel"));
  const RGBColor c = getSwatchColorPS(swatchTag);
  // The channels are averaged with equal weight, so 90, 120 and 30 become grey 80. The sum is
  // formed as int and cannot overflow the 16-bit channel type.
  const uint16_t g = uint16_t((c.red + c.green + c.blue) / 3);
  setSwatchColorPS(swatchTag, RGBColor{g, g, g});
}

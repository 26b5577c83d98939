// Controls addressed by tag: the lookups, the get and set family, and the standard reactions.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QLineEdit>

#include <type_traits>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Colors.h"
#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"

namespace {

// A QButtonGroup is a QObject but not a QWidget, so it has no enabled state of its own and the
// state goes to each of its buttons. An object of neither kind is left as it is, without a report.
void SetEnabled(QObject* control, bool enable) {
  if (auto* widget = qobject_cast<QWidget*>(control)) {
    widget->setEnabled(enable);
  } else if (auto* group = qobject_cast<QButtonGroup*>(control)) {
    for (QAbstractButton* button : group->buttons()) button->setEnabled(enable);
  }
}

// A tag of a slider and the tag of its numeric field.
constexpr int32_t kFieldOffset = 1000;

} // namespace

// Searches from the window, whereas controlChanged finds a slider's partner with
// ViewWithTagSelectedTabOnly. It reports nothing when the tag is absent, so it also serves as a
// quiet test for an optional control.
QObject* PGUIControllerC::viewWithTag(long tag) { return subviewWithTag(mWindow, tag); }

QObject* PGUIControllerC::subviewWithTag(QWidget* view, long tag) { return Toolkit::ViewWithTag(view, int(tag)); }

// A missing control (or one of another kind than the member works on) is a programming error:
// reported when `description` is given, then the member carries on without it.
template <class T>
T* PGUIControllerC::lookUp(int32_t tag, const char* method, const char* description) {
  QObject* found = viewWithTag(tag);
  T* control = nullptr;
  // A caller asking for QObject accepts any kind of control, so button groups pass here as well as
  // widgets.
  if constexpr (std::is_same_v<T, QObject>) {
    control = found;
  } else {
    // The cast gives null for a control of the wrong class, which from here on is treated just
    // like a missing one.
    control = dynamic_cast<T*>(found);
  }
  if (!control && description) {
    // The description is a printf format that receives the tag as its one argument. A text without
    // %d is allowed, and then the tag is not shown.
    Toolkit::ToolkitAssert(false, method, __FILE__, __LINE__, QString::asprintf(description, int(tag)));
  }
  return control;
}

int32_t PGUIControllerC::getControlValue(int32_t tag) {
  QObject* control = lookUp<QObject>(tag, "PGUIControllerC::getControlValue", "getControlValue:control != nil, tag = %d");
  // A missing control reads as 0, which a caller cannot tell from a real value of 0.
  return control ? ControlValue::Int(control) : 0;
}

void PGUIControllerC::setControlValue(int32_t tag, int32_t value) {
  if (QObject* control = lookUp<QObject>(tag, "PGUIControllerC::setControlValue", "setControlValue:control != nil, tag = %d")) {
    ControlValue::SetInt(control, value);
  }
}

void PGUIControllerC::setControlStringValue(int32_t tag, const QString& value) {
  if (QObject* control = lookUp<QObject>(tag, "PGUIControllerC::setControlStringValue",
                                         "setControlStringValue:control != nil, tag = %d")) {
    ControlValue::SetString(control, value);
  }
}

double PGUIControllerC::getControlFloatValue(int32_t tag) {
  QObject* control = lookUp<QObject>(tag, "PGUIControllerC::getControlFloatValue",
                                     "getControlFloatValue:control != nil, tag = %d");
  return control ? ControlValue::Float(control) : 0.0;
}

void PGUIControllerC::setControlFloatValue(int32_t tag, double value) {
  if (QObject* control = lookUp<QObject>(tag, "PGUIControllerC::setControlFloatValue",
                                         "setControlFloatValue:control != nil, tag = %d")) {
    ControlValue::SetFloat(control, value);
  }
}

// The slider must exist, but the field is optional: its lookup passes no description and so stays
// silent. The field receives the value passed in, not one read back from the slider.
void PGUIControllerC::setSlider(int32_t sliderTag, int32_t textTag, int32_t value) {
  if (QObject* slider = lookUp<QObject>(sliderTag, "PGUIControllerC::setSlider", "setSlider:andText:control != nil, tag = %d")) {
    ControlValue::SetInt(slider, value);
  }
  if (QObject* field = lookUp<QObject>(textTag, "PGUIControllerC::setSlider", nullptr)) ControlValue::SetInt(field, value);
}

void PGUIControllerC::setSliderAndText(int32_t sliderTag, int32_t value) {
  if (QObject* slider = lookUp<QObject>(sliderTag, "PGUIControllerC::setSliderAndText",
                                        "setSliderAndText:control != nil, tag = %d")) {
    ControlValue::SetInt(slider, value);
  }
  // The field's tag is derived from the slider's, so slider 1101 writes to field 2101. A slider
  // without such a field is accepted silently.
  if (QObject* field = lookUp<QObject>(sliderTag + kFieldOffset, "PGUIControllerC::setSliderAndText", nullptr)) {
    ControlValue::SetInt(field, value);
  }
}

// The type of the third argument alone selects this overload: 5 goes to the integer version and
// 5.0 comes here. Changing a caller's variable type therefore changes how both controls are
// written.
void PGUIControllerC::setSlider(int32_t sliderTag, int32_t textTag, double value) {
  if (QObject* slider = lookUp<QObject>(sliderTag, "PGUIControllerC::setSlider",
                                        "setSlider:andFloatText:control != nil, tag = %d")) {
    ControlValue::SetFloat(slider, value);
  }
  if (QObject* field = lookUp<QObject>(textTag, "PGUIControllerC::setSlider", nullptr)) ControlValue::SetFloat(field, value);
}

void PGUIControllerC::setSliderAndFloatText(int32_t sliderTag, double value) {
  if (QObject* slider = lookUp<QObject>(sliderTag, "PGUIControllerC::setSliderAndFloatText",
                                        "setSliderAndFloatText:control != nil, tag = %d")) {
    ControlValue::SetFloat(slider, value);
  }
  if (QObject* field = lookUp<QObject>(sliderTag + kFieldOffset, "PGUIControllerC::setSliderAndFloatText", nullptr)) {
    ControlValue::SetFloat(field, value);
  }
}

void PGUIControllerC::setFloatText(int32_t tag, double value) {
  if (QObject* field = lookUp<QObject>(tag, "PGUIControllerC::setFloatText", "setFloatText:value: != nil, tag = %d")) {
    ControlValue::SetFloat(field, value);
  }
}

// When the slider is missing, min and max keep what the caller put in them, so they need starting
// values.
void PGUIControllerC::getSlider(int32_t tag, int32_t& min, int32_t& max) {
  if (auto* slider = lookUp<QAbstractSlider>(tag, "PGUIControllerC::getSlider", "getSlider:min:max != nil, tag = %d")) {
    min = slider->minimum();
    max = slider->maximum();
  }
}

void PGUIControllerC::setSliderMinMax(int32_t tag, int32_t min, int32_t max) {
  if (auto* slider = lookUp<QAbstractSlider>(tag, "PGUIControllerC::setSliderMinMax", "setSlider:min:max != nil, tag = %d")) {
    // Qt keeps the range valid after each call. Going from 0..10 to 20..30, setMinimum(20) first
    // lifts the maximum to 20, then setMaximum(30) opens the range. A slider value outside the new
    // range is moved to its nearest end, so set the range before the value.
    slider->setMinimum(min);
    slider->setMaximum(max);
  }
}

void PGUIControllerC::enableControl(int32_t tag, bool enable) {
  if (QObject* control = lookUp<QObject>(tag, "PGUIControllerC::enableControl", "enableControl:control != nil, tag = %d")) {
    SetEnabled(control, enable);
  }
}

void PGUIControllerC::enableStaticTextControl(int32_t tag, bool enable) {
  if (auto* label = lookUp<QWidget>(tag, "PGUIControllerC::enableStaticTextControl",
                                    "enableStaticTextControl:control != nil, tag = %d")) {
    label->setEnabled(enable);
    // The text colour is set explicitly along with the enabled state, so both must change together
    // for the label to look right.
    Toolkit::SetTextColor(label, enable ? Toolkit::ControlTextColor() : Toolkit::DisabledControlTextColor());
  }
}

// All three tags must exist here. Unlike the setters, which tolerate a slider without a field,
// enableControl reports a missing one.
void PGUIControllerC::enableSlider(int32_t sliderTag, int32_t textTag, int32_t labelTag) {
  enableControl(sliderTag, true);
  enableControl(textTag, true);
  enableStaticTextControl(labelTag, true);
}

void PGUIControllerC::disableSlider(int32_t sliderTag, int32_t textTag, int32_t labelTag) {
  enableControl(sliderTag, false);
  enableControl(textTag, false);
  enableStaticTextControl(labelTag, false);
}

// For sliders that follow the numbering rule: 1101 brings in field 2101, while the label has no
// fixed offset and is passed separately.
void PGUIControllerC::enableDisableSlider(int32_t sliderTag, int32_t labelTag, bool enable) {
  if (enable) {
    enableSlider(sliderTag, sliderTag + kFieldOffset, labelTag);
  } else {
    disableSlider(sliderTag, sliderTag + kFieldOffset, labelTag);
  }
}

void PGUIControllerC::enableDisableColorSwatch(int32_t checkBoxTag, int32_t swatchTag) {
  // Only the low byte of the check box value counts: 1 and -1 enable the swatch, while 0 and 256
  // disable it.
  enableControl(swatchTag, (getControlValue(checkBoxTag) & 0xFF) != 0);
}

void PGUIControllerC::showView(int32_t tag) {
  if (auto* view = lookUp<QWidget>(tag, "PGUIControllerC::showView", "showView:control != nil")) view->setVisible(true);
}

void PGUIControllerC::hideView(int32_t tag) {
  if (auto* view = lookUp<QWidget>(tag, "PGUIControllerC::hideView", "hideView:control != nil")) view->setVisible(false);
}

void PGUIControllerC::hideShowView(int32_t tag, bool hide) {
  if (auto* view = lookUp<QWidget>(tag, "PGUIControllerC::hideShowView", "hideShowView:control != nil")) {
    view->setVisible(!hide);
  }
}

// A view's own hidden flag, as hide and show set it; not whether an ancestor (an unselected tab
// page, a window not yet shown) keeps it off the screen.
bool PGUIControllerC::controlIsHidden(int32_t tag) {
  auto* view = lookUp<QWidget>(tag, "PGUIControllerC::controlIsHidden", "controlIsHidden != nil");
  // A missing view counts as hidden, after the lookup has reported it.
  if (!view) return true;
  // Qt also calls a widget hidden before it is first shown. The explicit show/hide attribute is
  // set by setVisible, so requiring both separates a view hidden on purpose from one whose window
  // has not opened yet.
  return view->testAttribute(Qt::WA_WState_ExplicitShowHide) && view->isHidden();
}

void PGUIControllerC::setSwatchColorPS(int32_t tag, RGBColor color) {
  if (auto* swatch = lookUp<CColorSwatch>(tag, "PGUIControllerC::setSwatchColorPS", "setSwatchColorPS:control != nil, tag = %d")) {
    swatch->setSwatchColorPS(color);
  }
}

// A missing swatch answers black.
RGBColor PGUIControllerC::getSwatchColorPS(int32_t tag) {
  auto* swatch = lookUp<CColorSwatch>(tag, "PGUIControllerC::getSwatchColorPS", "getSwatchColorPS:control != nil, tag = %d");
  return swatch ? swatch->getSwatchColorPS() : RGBColor{};
}

void PGUIControllerC::setColorWellColorPS(int32_t tag, RGBColor color) {
  if (auto* well = lookUp<QWidget>(tag, "PGUIControllerC::setColorWellColorPS", "setColorWellColorPS:control != nil, tag = %d")) {
    // The widget's background is the only place the colour is kept. getColorWellColorPS reads it
    // back from there, so restyling the background also changes the stored setting.
    Toolkit::SetBackgroundColor(well, NSColorFromRGBColorPS(color));
  }
}

RGBColor PGUIControllerC::getColorWellColorPS(int32_t tag) {
  auto* well = lookUp<QWidget>(tag, "PGUIControllerC::getColorWellColorPS", "getColorWellColorPS:control != nil, tag = %d");
  return well ? RGBColorPSFromNSColor(Toolkit::BackgroundColor(well)) : RGBColor{};
}

RGBColor PGUIControllerC::getTextFieldSwatchColorPS(int32_t tag) {
  // The text field swatch is optional: no description is given, so a dialog without one gets a
  // zero colour and no report.
  auto* field = lookUp<QWidget>(tag, "PGUIControllerC::getTextFieldSwatchColorPS", nullptr);
  return field ? RGBColorPSFromNSColor(Toolkit::BackgroundColor(field)) : RGBColor{};
}

void PGUIControllerC::setTextFieldSwatchColorAndTextPS(int32_t tag, RGBColor color, const QString& text) {
  if (auto* field = lookUp<QWidget>(tag, "PGUIControllerC::setTextFieldSwatchColorAndTextPS", nullptr)) {
    Toolkit::SetBackgroundColor(field, NSColorFromRGBColorPS(color));
    ControlValue::SetString(field, text);
  }
}

void PGUIControllerC::setTextFieldSwatchColorAndText(int32_t tag, RGBColor color, const QString& text) {
  if (auto* field = lookUp<QWidget>(tag, "PGUIControllerC::setTextFieldSwatchColorAndText", nullptr)) {
    // The only difference from the PS variant is the colour conversion. getTextFieldSwatchColorPS
    // reverses the PS conversion, so a colour that will be read back through it belongs in the
    // other setter.
    Toolkit::SetBackgroundColor(field, NSColorFromRGBColor(color));
    ControlValue::SetString(field, text);
  }
}

// The common reaction to a changed control. A slider (1000 to 1999) copies its value to the field
// 1000 higher, and a field (2000 to 2999) copies its value to the slider 1000 lower. Other tags,
// and a null sender taken as tag 0, skip the pairing and only refresh the window and preview.
void PGUIControllerC::controlChanged(QObject* sender) {
  const int32_t t = sender ? Toolkit::Tag(sender) : 0;
  if (t >= 1000 && t <= 1999) {
    Toolkit::ToolkitAssert(qobject_cast<QAbstractSlider*>(sender) != nullptr, "PGUIControllerC::controlChanged", __FILE__,
                  __LINE__, QStringLiteral("sender isn't a slider"));
    // If no partner is found the copy is skipped, but the refresh below still happens.
    if (QObject* field = Toolkit::ViewWithTagSelectedTabOnly(mWindow, t + kFieldOffset)) {
      ControlValue::SetInt(field, ControlValue::Int(sender));
    }
  } else if (t >= 2000 && t <= 2999) {
    Toolkit::ToolkitAssert(qobject_cast<QLineEdit*>(sender) != nullptr, "PGUIControllerC::controlChanged", __FILE__, __LINE__,
                  QStringLiteral("sender isn't a textfield"));
    if (QObject* slider = Toolkit::ViewWithTagSelectedTabOnly(mWindow, t - kFieldOffset)) {
      // Typing a field's value back into it costs no preview transform.
      if (ControlValue::Int(sender) == ControlValue::Int(slider)) return;
      // The typed number is not written back to the field here, so it may differ from what the
      // slider accepted until editing ends and controlTextWillEndEditing brings them together.
      ControlValue::SetInt(slider, ControlValue::Int(sender));
    }
  }
  if (mWindow) mWindow->repaint();
  updateProxyItem();
}

void PGUIControllerC::radioButtonChanged(QObject* sender) {
  // The reaction is handed to PerformLater instead of running inside the click. The lambda holds
  // bare pointers, so the controller and the sender must both still exist when it runs.
  Toolkit::PerformLater(sender, [this, sender] { controlChanged(sender); });
}

namespace {

// The same range as the field branch of controlChanged; the two must change together.
bool IsSliderField(int32_t tag) { return tag >= 2000 && tag <= 2999; }

} // namespace

// Half-typed text ("", "-", "abc") leaves the slider, and so the filter, at its last value.
void PGUIControllerC::controlTextDidChange(QLineEdit* field) {
  // Only slider fields are held back. A field with another tag passes whatever it contains, since
  // controlChanged does not copy it to a slider.
  if (IsSliderField(Toolkit::Tag(field)) && !ControlValue::HoldsNumber(field)) return;
  controlChanged(field);
}

// Leaving a slider's field: a number goes to the slider, which keeps it in its range; then the
// slider speaks for itself, through the plug-in's own pairing, so the field shows what is used.
void PGUIControllerC::controlTextWillEndEditing(QLineEdit* field) {
  const int32_t tag = Toolkit::Tag(field);
  if (!IsSliderField(tag)) return;
  QObject* slider = Toolkit::ViewWithTagSelectedTabOnly(mWindow, tag - kFieldOffset);
  // controlChanged asserts that a sender in the slider range is a slider, so anything else, or no
  // partner at all, ends the work here.
  if (!qobject_cast<QAbstractSlider*>(slider)) return;
  if (ControlValue::HoldsNumber(field)) controlChanged(field);
  // This runs even when the text was no number, so "abc" is replaced by the slider's current
  // value. It must follow the field's own call, or the slider's old value would overwrite the
  // typed one.
  controlChanged(slider);
}

void PGUIControllerC::doUseGraduatedEffect(QObject* sender) {
  // Only the value 1 means on; any other value disables the controls.
  const bool on = ControlValue::Int(sender) == 1;
  for (const int32_t tag : {1101, 1102, 1103, 3102, 2101, 2102, 2103}) enableControl(tag, on);
  // A filter without a photo mode has no box for it.
  if (viewWithTag(3103)) enableControl(3103, on);
  // These are captions, which need their text colour changed as well as their enabled state.
  for (const int32_t tag : {3104, 3105, 3106}) enableStaticTextControl(tag, on);
  updateProxyItem();
}

void PGUIControllerC::doUseColorRange(QObject* sender) {
  const bool on = ControlValue::Int(sender) == 1;
  for (const int32_t tag : {1301, 1302, 1303, 2303, 3309, 3310, 3302, 3303, 3304, 3305}) enableControl(tag, on);
  for (const int32_t tag : {3306, 3307, 3308}) enableStaticTextControl(tag, on);
  updateProxyItem();
}

void PGUIControllerC::doInvertColorRange(QObject*) {
  // Both values are read before either is written, otherwise one would be lost: 40 and 200 become
  // 200 and 40.
  const int32_t a = getControlValue(1301);
  const int32_t b = getControlValue(1302);
  setControlValue(1301, b);
  setControlValue(1302, a);
  // The swatch colours trade places along with the slider values, so each colour stays with its
  // value. A single preview update at the end covers all four writes.
  const RGBColor c = getSwatchColorPS(3309);
  const RGBColor d = getSwatchColorPS(3310);
  setSwatchColorPS(3309, d);
  setSwatchColorPS(3310, c);
  updateProxyItem();
}

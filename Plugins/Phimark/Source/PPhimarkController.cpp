/*
 * Carries values between the dialog's controls and the parameters, and keeps the frame-size
 * controls consistent with each other. setParameters stores the filter size, which then limits the
 * sliders and decides which golden-ratio buttons can be used. controlChanged applies a click, lets
 * the base class handle the event, then refreshes the buttons. A button's title doubles as state:
 * adjustSizeButtons writes the "Too large" text and doSize reads it back, so when both are needed
 * the titles come first.
 */
#include "Plugins/Phimark/Source/PPhimarkController.h"

#include <QAbstractSlider>

#include <cmath>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/ParameterRowsDialog.h"

using namespace phimark_dialog;

namespace {

// A control the layout must hold: a missing one is reported, then the caller does without it.
QObject* Required(PGUIControllerC& c, int32_t tag, const char* method, const char* description) {
  // The description is used as a format string and has to hold exactly one integer placeholder for
  // the tag. The result can be null, so callers test it before use.
  QObject* control = c.viewWithTag(tag);
  if (!control) Toolkit::ToolkitAssert(false, method, __FILE__, __LINE__, QString::asprintf(description, int(tag)));
  return control;
}

} // namespace

void PPhimarkController::setParameters(Parameters* p) {
  setDrawing(false);
  if (previewPopup()) ControlValue::SetInt(previewPopup(), p->previewMode);
  if (updatingCB()) ControlValue::SetInt(updatingCB(), p->liveUpdate);
  mFilterRectWidth = p->filterWidth;
  mFilterRectHeight = p->filterHeight;
  // The ranges are set before the values because a QAbstractSlider limits its value to its current
  // range; a range left from a smaller image would cut the new value.
  setSliderRange(kFrameHeightSlider, 0, mFilterRectHeight);
  setSliderRange(kFrameWidthSlider, 0, mFilterRectWidth);
  setSliderAndText(kFrameHeightSlider, p->frameHeight);
  setSliderAndText(kFrameWidthSlider, p->frameWidth);
  SetPlainControls(*this, kParameterRows, p);
  if (estimateCB()) ControlValue::SetInt(estimateCB(), p->estimateTime);
  // Runs after the controls are filled, because it reads the sliders and the size check box.
  // doSize follows because it looks at the titles written here.
  adjustSizeButtons();
  doSize();
  setDrawing(true);
}

void PPhimarkController::getParameters(Parameters* p) {
  GetPlainControls(*this, kParameterRows, p);
  p->frameHeight = getControlValue(kFrameHeightSlider);
  p->frameWidth = getControlValue(kFrameWidthSlider);
  p->originX = mTopLeftX;
  p->originY = mTopLeftY;
  // The three controls from here on are optional. Where one is absent, its field in the parameters
  // keeps the value it had.
  if (previewPopup()) p->previewMode = ControlValue::Int(previewPopup());
  if (updatingCB()) p->liveUpdate = Boolean(ControlValue::Int(updatingCB()) != 0);
  if (estimateCB()) p->estimateTime = Boolean(ControlValue::Int(estimateCB()) == 1);
}

void PPhimarkController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  // Both sides are read before anything changes, so a golden button computes its side from the
  // other slider's current value.
  const int32_t width = getControlValue(kFrameWidthSlider);
  const int32_t height = getControlValue(kFrameHeightSlider);
  switch (tag) {
  case kResetSizeButton: doResetSize(); break;
  // In integer thousandths: a width of 1000 gives a height of 618 here, and 1618 with the long
  // button.
  case kHeightGoldenButton: setSliderAndText(kFrameHeightSlider, GoldenSide(width, 618)); break;
  case kHeightGoldenLongButton: setSliderAndText(kFrameHeightSlider, GoldenSide(width, 1618)); break;
  case kWidthGoldenButton: setSliderAndText(kFrameWidthSlider, GoldenSide(height, 618)); break;
  case kWidthGoldenLongButton: setSliderAndText(kFrameWidthSlider, GoldenSide(height, 1618)); break;
  case kSizeCheckBox: doSize(); break;
  case kResetOriginButton:
    mTopLeftX = 0;
    mTopLeftY = 0;
    break;
  default: break;
  }
  // The test below takes a slider's tag or that tag plus 1000, so 2003 is the field of slider
  // 1003. Its range check relies on the four golden buttons having consecutive tags, 5017 to 5020.
  // The reset button is outside the range because doResetSize refreshes the titles itself.
  PGUIControllerC::controlChanged(sender);
  // After the base has put a typed side into its slider.
  if (tag == kFrameHeightSlider || tag == kFrameWidthSlider || tag == kFrameHeightSlider + kFieldOffset ||
      tag == kFrameWidthSlider + kFieldOffset || (tag >= kHeightGoldenButton && tag <= kWidthGoldenLongButton))
    adjustSizeButtons();
}

void PPhimarkController::doSize() {
  // Switching the custom size on does not enable every golden button: one whose title says its
  // side is too large stays disabled.
  const bool on = getControlValue(kSizeCheckBox) == 1;
  for (const int32_t tag : {kWidthGoldenLongButton, kHeightGoldenLongButton, kWidthGoldenButton, kHeightGoldenButton})
    enableControl(tag, on && buttonTitle(tag) != kTooLarge);
  enableControl(kResetSizeButton, on);
  enableDisableSlider(kFrameHeightSlider, kFrameHeightLabel, on);
  enableDisableSlider(kFrameWidthSlider, kFrameWidthLabel, on);
  enableStaticTextControl(kHeightRatioText, on);
  enableStaticTextControl(kWidthRatioText, on);
}

// Returns the frame to the full filter size, then rewrites the titles, since both sides they are
// computed from may have changed.
void PPhimarkController::doResetSize() {
  setSliderAndText(kFrameHeightSlider, mFilterRectHeight);
  setSliderAndText(kFrameWidthSlider, mFilterRectWidth);
  adjustSizeButtons();
}

void PPhimarkController::setRatioButton(int32_t tag, int32_t side, int32_t limit) {
  // A side equal to the limit still fits.
  const bool fits = side <= limit;
  setButtonTitle(tag, fits ? QString::asprintf("%d", side) : QString(kTooLarge));
  enableControl(tag, fits && getControlValue(kSizeCheckBox) == 1);
}

// Each button is computed from one side and limited by the filter size of the other. For a filter
// and frame of 1500 x 1000, the width buttons give 618, which fits, and 1618, which is too large;
// the height buttons give 927, which fits, and 2427, which is too large.
void PPhimarkController::adjustSizeButtons() {
  const int32_t w = getControlValue(kFrameWidthSlider);
  const int32_t h = getControlValue(kFrameHeightSlider);
  setRatioButton(kWidthGoldenButton, GoldenSide(h, 618), mFilterRectWidth);
  setRatioButton(kWidthGoldenLongButton, int32_t(std::trunc(h * 1.618034)), mFilterRectWidth);
  setRatioButton(kHeightGoldenButton, GoldenSide(w, 618), mFilterRectHeight);
  setRatioButton(kHeightGoldenLongButton, int32_t(std::trunc(w * 1.618034)), mFilterRectHeight);
}

void PPhimarkController::setSliderRange(int32_t tag, double min, double max) {
  // A missing control is reported by Required, but one that exists and is not a slider is passed
  // over silently by the cast. The bounds are truncated to whole numbers.
  if (auto* slider = qobject_cast<QAbstractSlider*>(Required(*this, tag, "PPhimarkController::setSliderRange",
                                                               "setSliderRange:control != nil, tag = %d")))
    slider->setRange(int(min), int(max));
}

void PPhimarkController::setButtonTitle(int32_t tag, const QString& title) {
  if (QObject* control =
          Required(*this, tag, "PPhimarkController::setButtonTitle", "setButtonTitle:control != nil, tag = %d"))
    ControlValue::SetString(control, title);
}

QString PPhimarkController::buttonTitle(int32_t tag) {
  QObject* control = Required(*this, tag, "PPhimarkController::buttonTitle", "buttonTitle:control != nil, tag = %d");
  return control ? ControlValue::String(control) : QString();
}

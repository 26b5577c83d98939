#include "Plugins/Contrast/Source/PContrastController.h"

#include "PluginsCommon/Tonal/HueColor.h"

#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/ParameterRowsDialog.h"

using namespace contrast_dialog;
using namespace tonal_dialog;

namespace {

constexpr int32_t kFieldOffset = 1000;
constexpr int32_t kLabelOffset = 3000;

constexpr int32_t kBWDefaults[] = {0, 50, 128, 0, 0};
constexpr int32_t kFullWeight = 100;

} // namespace

QString PContrastController::nibName() { return QStringLiteral("Contrast"); }
QString PContrastController::pluginAboutName() { return QStringLiteral("QL Contrast Plug-in 6.5"); }
int32_t PContrastController::flags() { return kFlagInitBuffers; }

void PContrastController::getParameters(Parameters* p) {
  GetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) p->previewMode = ControlValue::Int(previewPopup());
  if (updatingCB()) p->liveUpdate = IsSet(ControlValue::Int(updatingCB()));
  p->whitesAlertColor = getSwatchColorPS(kWhitesAlertSwatch);
  p->blacksAlertColor = getSwatchColorPS(kBlacksAlertSwatch);
  p->maskColor = getSwatchColorPS(kMaskSwatch);
  getDropper(p);
  if (tabView1()) p->tabIndex = tabView1()->currentIndex();
  if (tabView2()) p->tabIndex2 = tabView2()->currentIndex();
  if (estimateCB()) p->estimateTime = Boolean(ControlValue::Int(estimateCB()) == 1);
}

void PContrastController::setParameters(Parameters* p) {
  setDrawing(false);
  SetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) ControlValue::SetInt(previewPopup(), p->previewMode);
  if (updatingCB()) ControlValue::SetInt(updatingCB(), p->liveUpdate);
  // The limits and target are shown in order first and then set again with the stored values;
  // the limit methods at the end bring them back into order.
  setupBrightnessRangeSliders(p->darkLimit, p->lightLimit, p->target);
  setSliderAndText(kDarkLimitSlider, p->darkLimit);
  setSliderAndText(kLightLimitSlider, p->lightLimit);
  setSliderAndText(kTargetSlider, p->target);
  setSwatchColorPS(kWhitesAlertSwatch, p->whitesAlertColor);
  setSwatchColorPS(kBlacksAlertSwatch, p->blacksAlertColor);
  enableDisableColorSwatch(kBlacksAlertCheckBox, kBlacksAlertSwatch);
  enableDisableColorSwatch(kWhitesAlertCheckBox, kWhitesAlertSwatch);
  setSwatchColorPS(kMaskSwatch, p->maskColor);
  setColorControls(*p);
  if (estimateCB()) ControlValue::SetInt(estimateCB(), p->estimateTime);
  setControlValue(kFromColorSlider, p->fromColor);
  setControlValue(kToColorSlider, p->toColor);
  setColorSwatch(p->fromColor, kFromHueSwatch);
  setColorSwatch(p->toColor, kToHueSwatch);
  setParametersHistogram(HistogramPaneSettingsOf(*p));
  if (tabView1()) tabView1()->setCurrentIndex(p->tabIndex);
  if (tabView2()) tabView2()->setCurrentIndex(p->tabIndex2);
  doMaskOutOfRange();
  doUseGraduatedEffect(viewWithTag(kGraduatedCheckBox));
  doUseColorRange(viewWithTag(kColorRangeCheckBox));
  doUseBrightnessRange(viewWithTag(kBrightnessRangeCheckBox));
  doBrightnessDarkLimit();
  doBrightnessLightLimit();
  doBrightnessTarget();
  setDrawing(true);
}

// Grey images have no hues: the colour range goes off and the colour controls stand still. The
// softness is shown either way, so that OK on a grey image keeps the stored value.
void PContrastController::setColorControls(const Parameters& p) {
  if (p.isGreyLike) {
    setControlValue(kColorRangeCheckBox, 0);
    enableControl(kColorRangeCheckBox, false);
    enableColorSliders(false);
    return;
  }
  enableControl(kColorRangeCheckBox, true);
  setSliderAndText(kFromColorSlider, p.fromColor);
  setSliderAndText(kToColorSlider, p.toColor);
  updateColorSwatch(p.fromColor, kFromHueSwatch);
  updateColorSwatch(p.toColor, kToHueSwatch);
  enableColorSliders(true);
}

void PContrastController::enableColorSliders(bool enable) {
  enableControl(kResetColorButton, enable);
  for (const int32_t tag : {kWarmContrastSlider, kWarmContrastSlider + 1, kWarmContrastSlider + 2,
                            kWarmContrastSlider + 3, kWarmContrastSlider + 4, kSaturatedSlider, kUnsaturatedSlider}) {
    if (enable) {
      enableSlider(tag, tag + kFieldOffset, tag + kLabelOffset);
    } else {
      disableSlider(tag, tag + kFieldOffset, tag + kLabelOffset);
    }
  }
}

void PContrastController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kResetGeneralButton: setSliderAndText(kGeneralContrastSlider, 0); break;
    case kResetColorButton: doResetColorContrast(); break;
    case kResetBWButton: doResetBWContrast(); break;
    case kFromColorSlider: updateColorSwatch(getControlValue(kFromColorSlider), kFromHueSwatch); break;
    case kToColorSlider: updateColorSwatch(getControlValue(kToColorSlider), kToHueSwatch); break;
    case kTargetSlider:
      doBrightnessTarget();
      doColorRange();
      // The slider may still be tracking the pointer: settle the order once more after it let go.
      if (QWidget* owner = window()) Toolkit::PerformLater(owner, [this] { doBrightnessTarget(); });
      break;
    case kDarkLimitSlider:
      doBrightnessDarkLimit();
      doColorRange();
      break;
    case kLightLimitSlider:
      doBrightnessLightLimit();
      doColorRange();
      break;
    case kWhitesAlertCheckBox: enableDisableColorSwatch(kWhitesAlertCheckBox, kWhitesAlertSwatch); break;
    case kBlacksAlertCheckBox: enableDisableColorSwatch(kBlacksAlertCheckBox, kBlacksAlertSwatch); break;
    case kResetWeightsButton: doResetCorrection(); break;
    case kColorRangeCheckBox: doUseColorRange(sender); break;
    case kMaskCheckBox: doMaskOutOfRange(); break;
    case kSwapRangeButton: doInvertColorRange(sender); break;
    // Arming the dropper changes nothing the preview shows.
    case kDropperButton: doDropperClicked(); return;
    case kBrightnessRangeCheckBox: doUseBrightnessRange(sender); break;
    case kWholeRangeButton: doBrightnessRangeAll(); break;
    default: break;
  }
  PGUIControllerC::controlChanged(sender);
}

void PContrastController::doResetBWContrast() {
  for (int32_t i = 0; i < 5; ++i) setSliderAndText(kBWContrastSlider + i, kBWDefaults[i]);
}

void PContrastController::doResetColorContrast() {
  for (int32_t i = 0; i < 5; ++i) setSliderAndText(kWarmContrastSlider + i, 0);
}

void PContrastController::doColorRange() {
  if (getControlValue(kColorRangeCheckBox) == 1) {
    updateColorSwatch(getControlValue(kFromColorSlider), kFromHueSwatch);
    updateColorSwatch(getControlValue(kToColorSlider), kToHueSwatch);
  }
  doMaskOutOfRange();
}

void PContrastController::doUseColorRange(QObject* sender) {
  const bool on = sender && ControlValue::Int(sender) == 1;
  for (const int32_t tag : {kFromColorSlider, kToColorSlider, kSoftnessSlider, kSoftnessSlider + kFieldOffset,
                            kSwapRangeButton, kRangeHintLabel, kMaskCheckBox, kMaskSwatch}) {
    enableControl(tag, on);
  }
  for (int32_t tag = kFromColorLabel; tag < kFromColorLabel + 3; ++tag) enableStaticTextControl(tag, on);
  doMaskOutOfRange();
}

void PContrastController::doInvertColorRange(QObject* sender) {
  PGUIControllerC::doInvertColorRange(sender);
  for (const int32_t tag : {kFromHueSwatch, kToHueSwatch}) {
    if (auto* swatch = dynamic_cast<CColorSwatch*>(viewWithTag(tag))) {
      swatch->setTitle(getControlValue(tag == kFromHueSwatch ? kFromColorSlider : kToColorSlider));
    }
  }
}

// The swatch's title carries the hue number: the hue sliders have no number field.
void PContrastController::setColorSwatch(int32_t value, int32_t swatchTag) {
  setSwatchColorPS(swatchTag, hueSwatchColor(value));
  if (auto* swatch = dynamic_cast<CColorSwatch*>(viewWithTag(swatchTag))) swatch->setTitle(value);
}

// ---- Brightness range, mask and tonal weights

void PContrastController::doBrightnessRangeAll() {
  setSliderAndText(kDarkLimitSlider, 0);
  setSliderAndText(kLightLimitSlider, 255);
}

void PContrastController::doUseBrightnessRange(QObject* sender) {
  const bool on = sender && ControlValue::Int(sender) == 1;
  for (const int32_t tag : {kDarkLimitSlider, kLightLimitSlider, kDarkLimitSlider + kFieldOffset,
                            kLightLimitSlider + kFieldOffset, kWholeRangeButton, kBrightnessRangeHint}) {
    enableControl(tag, on);
  }
  enableDisableSlider(kTargetSlider, kTargetLabel, on);
  for (const int32_t tag : {kDarkLimitLabel, kLightLimitLabel, kTargetLabel}) enableStaticTextControl(tag, on);
  doMaskOutOfRange();
}

void PContrastController::doResetCorrection() {
  for (int32_t i = 0; i < 3; ++i) setSliderAndText(kLightsSlider + i, kFullWeight);
}

#include "Plugins/Exposure/Source/PExposureController.h"

#include <cmath>

#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/NumberFormatter.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Tonal/HueColor.h"
#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/ParameterRowsDialog.h"

using namespace exposure_dialog;
using namespace tonal_dialog;

namespace {

constexpr int32_t kFieldOffset = 1000;
constexpr int32_t kZoneCount = 5;
constexpr double kHundredthsPerStop = 100;


} // namespace

void PExposureController::awakeFromNib() {
  PTonalController::awakeFromNib();
  if (auto* field = dynamic_cast<QWidget*>(viewWithTag(kExposureField))) {
    Toolkit::SetNumberFormatter(field, Toolkit::NumberFormatter(1, 2, 2));
  }
}

QString PExposureController::nibName() { return QStringLiteral("Exposure"); }
QString PExposureController::pluginAboutName() { return QStringLiteral("QL Exposure Plug-in 7.5"); }
int32_t PExposureController::flags() { return kFlagInitBuffers; }

void PExposureController::getParameters(Parameters* p) {
  GetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) p->previewMode = ControlValue::Int(previewPopup());
  if (updatingCB()) p->liveUpdate = IsSet(ControlValue::Int(updatingCB()));
  p->blacksAlertColor = getSwatchColorPS(kBlacksAlertSwatch);
  p->whitesAlertColor = getSwatchColorPS(kWhitesAlertSwatch);
  p->maskColor = getSwatchColorPS(kMaskSwatch);
  getDropper(p);
  if (tabView1()) p->tabIndex = tabView1()->currentIndex();
  if (estimateCB()) p->estimateTime = IsOn(ControlValue::Int(estimateCB()));
}

// Drawing stays off throughout, so that no half-set state redraws the preview.
void PExposureController::setParameters(Parameters* p) {
  setDrawing(false);
  SetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) ControlValue::SetInt(previewPopup(), p->previewMode);
  if (updatingCB()) ControlValue::SetInt(updatingCB(), p->liveUpdate);
  setupBrightnessRangeSliders(p->darkLimit, p->lightLimit, p->target);
  setFloatText(kExposureField, p->exposure / kHundredthsPerStop);
  setSwatchColorPS(kBlacksAlertSwatch, p->blacksAlertColor);
  setSwatchColorPS(kWhitesAlertSwatch, p->whitesAlertColor);
  doSetColorSwatch(kBlacksAlertCheckBox, kBlacksAlertSwatch);
  doSetColorSwatch(kWhitesAlertCheckBox, kWhitesAlertSwatch);
  setHueRangeControls(*p);
  setSwatchColorPS(kMaskSwatch, p->maskColor);
  if (estimateCB()) ControlValue::SetInt(estimateCB(), p->estimateTime);
  setColorSwatch(p->fromColor, kFromColorSwatch);
  setColorSwatch(p->toColor, kToColorSwatch);
  setParametersHistogram(HistogramPaneSettingsOf(*p));
  if (tabView1()) tabView1()->setCurrentIndex(p->tabIndex);
  doMaskOutOfRange();
  doUseGraduatedEffect(viewWithTag(kGraduatedCheckBox));
  doUseColorRange(viewWithTag(kColorRangeCheckBox));
  doUseBrightnessRange(viewWithTag(kBrightnessRangeCheckBox));
  doBrightnessDarkLimit();
  doBrightnessLightLimit();
  doBrightnessTarget();
  setDrawing(true);
}

// Grey-like images have no hues to pick nor colour differences to scale: the hue range and the
// saturation are forced off whatever was stored.
void PExposureController::setHueRangeControls(const Parameters& p) {
  if (p.isGreyLike) {
    setControlValue(kColorRangeCheckBox, 0);
    enableControl(kColorRangeCheckBox, false);
    setSliderAndText(kSaturationSlider, 0);
    disableSlider(kSaturationSlider, kSaturationSlider + kFieldOffset, kSaturationLabel);
    return;
  }
  enableControl(kColorRangeCheckBox, true);
  updateColorSwatch(p.fromColor, kFromColorSwatch);
  updateColorSwatch(p.toColor, kToColorSwatch);
  enableSlider(kSaturationSlider, kSaturationSlider + kFieldOffset, kSaturationLabel);
}

void PExposureController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kExposureSlider:
    case kExposureField:
      // The base pairing would copy whole stops only: pair them here and only redraw.
      pairExposureSliderWithField(Toolkit::Tag(sender));
      PGUIControllerC::controlChanged(nullptr);
      return;
    case kResetExposureButton: doResetExposure(); break;
    case kResetZonesButton: doResetCorrection(); break;
    case kBlacksAlertCheckBox: doSetColorSwatch(kBlacksAlertCheckBox, kBlacksAlertSwatch); break;
    case kWhitesAlertCheckBox: doSetColorSwatch(kWhitesAlertCheckBox, kWhitesAlertSwatch); break;
    case kColorRangeCheckBox: doUseColorRange(sender); break;
    case kMaskCheckBox: doMaskOutOfRange(); break;
    case kInvertRangeButton: doInvertColorRange(sender); break;
    case kBrightnessRangeCheckBox: doUseBrightnessRange(sender); break;
    case kFromColorSlider: updateColorSwatch(getControlValue(kFromColorSlider), kFromColorSwatch); break;
    case kToColorSlider: updateColorSwatch(getControlValue(kToColorSlider), kToColorSwatch); break;
    case kDarkLimitSlider:
      doBrightnessDarkLimit();
      doColorRange();
      break;
    case kLightLimitSlider:
      doBrightnessLightLimit();
      doColorRange();
      break;
    case kTargetSlider:
      doBrightnessTarget();
      doColorRange();
      // Once more after the current event: a drag can leave the slider past a limit afterwards.
      if (QWidget* owner = window()) Toolkit::PerformLater(owner, [this] { doBrightnessTarget(); });
      break;
    // Arming the dropper changes nothing the preview shows.
    case kDropperButton: doDropperClicked(); return;
    default: break;
  }
  PGUIControllerC::controlChanged(sender);
}

// The field's stops, read in single precision, land on the nearest hundredth: 1.15 is 115.
void PExposureController::pairExposureSliderWithField(int32_t senderTag) {
  if (senderTag == kExposureSlider) {
    setFloatText(kExposureField, getControlValue(kExposureSlider) / kHundredthsPerStop);
  } else {
    const double stops = getControlFloatValue(kExposureField);
    setControlValue(kExposureSlider, int32_t(std::lround(stops * kHundredthsPerStop)));
  }
}

void PExposureController::doResetExposure() {
  for (const int32_t tag : {kExposureSlider, kOffsetSlider, kShadowDepthSlider, kSaturationSlider}) {
    setSliderAndText(tag, 0);
  }
}

void PExposureController::doUseBrightnessRange(QObject* checkBox) {
  const bool on = checkBox && ControlValue::Int(checkBox) == 1;
  for (const int32_t tag : {kDarkLimitSlider, kLightLimitSlider, kDarkLimitSlider + kFieldOffset,
                            kLightLimitSlider + kFieldOffset, kBrightnessRangeHint}) {
    enableControl(tag, on);
  }
  enableDisableSlider(kTargetSlider, kTargetLabel, on);
  for (const int32_t tag : {kDarkLimitLabel, kLightLimitLabel, kTargetLabel}) enableStaticTextControl(tag, on);
  doMaskOutOfRange();
}

void PExposureController::doUseColorRange(QObject* checkBox) {
  const bool on = checkBox && ControlValue::Int(checkBox) == 1;
  for (const int32_t tag : {kFromColorSlider, kToColorSlider, kSoftnessSlider, kSoftnessSlider + kFieldOffset,
                            kFromColorSwatch, kToColorSwatch, kInvertRangeButton, kRangeHintLabel, kMaskCheckBox,
                            kMaskSwatch}) {
    enableControl(tag, on);
  }
  for (int32_t tag = kFromColorLabel; tag < kFromColorLabel + 3; ++tag) enableStaticTextControl(tag, on);
  doMaskOutOfRange();
}

void PExposureController::doColorRange() {
  if (getControlValue(kColorRangeCheckBox) == 1) {
    updateColorSwatch(getControlValue(kFromColorSlider), kFromColorSwatch);
    updateColorSwatch(getControlValue(kToColorSlider), kToColorSwatch);
  }
  doMaskOutOfRange();
}

void PExposureController::doBrightnessRange() { doMaskOutOfRange(); }

void PExposureController::doSetColorSwatch(int32_t checkBoxTag, int32_t swatchTag) {
  enableDisableColorSwatch(checkBoxTag, swatchTag);
}

void PExposureController::updateColorSwatch(int32_t value, int32_t swatchTag) { setColorSwatch(value, swatchTag); }

void PExposureController::doResetCorrection() {
  for (int32_t i = 0; i < kZoneCount; ++i) setSliderAndText(kHighlightsSlider + i, 0);
}

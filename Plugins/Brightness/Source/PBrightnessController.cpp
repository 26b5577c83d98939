#include "Plugins/Brightness/Source/PBrightnessController.h"

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/ParameterRowsDialog.h"

using namespace brightness_dialog;
using namespace tonal_dialog;

namespace {

constexpr int32_t kFieldOffset = 1000;
constexpr int32_t kZoneCount = 5;


} // namespace

QString PBrightnessController::nibName() { return QStringLiteral("Brightness"); }
QString PBrightnessController::pluginAboutName() { return QStringLiteral("QL Brightness Plug-in 4.3"); }
int32_t PBrightnessController::flags() { return kFlagInitBuffers; }

void PBrightnessController::getParameters(Parameters* p) {
  GetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) p->previewMode = ControlValue::Int(previewPopup());
  if (updatingCB()) p->liveUpdate = IsSet(ControlValue::Int(updatingCB()));
  p->maskColor = getSwatchColorPS(kMaskSwatch);
  p->whitesAlertColor = getSwatchColorPS(kWhitesAlertSwatch);
  p->blacksAlertColor = getSwatchColorPS(kBlacksAlertSwatch);
  getDropper(p);
  if (tabView1()) p->tabIndex = tabView1()->currentIndex();
  if (estimateCB()) p->estimateTime = Boolean(ControlValue::Int(estimateCB()) == 1);
}

void PBrightnessController::setParameters(Parameters* p) {
  setDrawing(false);
  SetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) ControlValue::SetInt(previewPopup(), p->previewMode);
  if (updatingCB()) ControlValue::SetInt(updatingCB(), p->liveUpdate);
  setSwatchColorPS(kMaskSwatch, p->maskColor);
  if (estimateCB()) ControlValue::SetInt(estimateCB(), p->estimateTime);
  setColorRangeControls(*p);
  doMaskOutOfRange();
  setSwatchColorPS(kWhitesAlertSwatch, p->whitesAlertColor);
  setSwatchColorPS(kBlacksAlertSwatch, p->blacksAlertColor);
  enableDisableColorSwatch(kBlacksAlertCheckBox, kBlacksAlertSwatch);
  enableDisableColorSwatch(kWhitesAlertCheckBox, kWhitesAlertSwatch);
  setParametersHistogram(HistogramPaneSettingsOf(*p));
  if (tabView1()) tabView1()->setCurrentIndex(p->tabIndex);
  doUseGraduatedEffect(viewWithTag(kGraduatedCheckBox));
  doUseColorRange(viewWithTag(kColorRangeCheckBox));
  setDrawing(true);
}

// Grey images have no hues and keep every colour: the colour range goes off and the colours stay.
// The range's own values are shown either way, so that OK on a grey image keeps the stored range.
void PBrightnessController::setColorRangeControls(const Parameters& p) {
  setColorSwatch(p.fromColor, kFromColorSwatch);
  setColorSwatch(p.toColor, kToColorSwatch);
  if (p.isGreyLike) {
    setControlValue(kColorRangeCheckBox, 0);
    enableControl(kColorRangeCheckBox, false);
    setSliderAndText(kPreserveColorsSlider, 100);
    disableSlider(kPreserveColorsSlider, kPreserveColorsSlider + kFieldOffset, kPreserveColorsLabel);
  } else {
    enableControl(kColorRangeCheckBox, true);
    enableSlider(kPreserveColorsSlider, kPreserveColorsSlider + kFieldOffset, kPreserveColorsLabel);
  }
}

void PBrightnessController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
    case kResetBrightnessButton: doResetBrightness(); break;
    case kFromColorSlider: updateColorSwatch(getControlValue(kFromColorSlider), kFromColorSwatch); break;
    case kToColorSlider: updateColorSwatch(getControlValue(kToColorSlider), kToColorSwatch); break;
    case kWhitesAlertCheckBox: enableDisableColorSwatch(kWhitesAlertCheckBox, kWhitesAlertSwatch); break;
    case kBlacksAlertCheckBox: enableDisableColorSwatch(kBlacksAlertCheckBox, kBlacksAlertSwatch); break;
    case kResetZonesButton: doResetCorrection(); break;
    case kColorRangeCheckBox: doUseColorRange(sender); break;
    case kMaskCheckBox: doMaskOutOfRange(); break;
    case kSwapRangeButton: doInvertColorRange(sender); break;
    // Arming the dropper changes nothing the preview shows.
    case kDropperButton: doDropperClicked(); return;
    default: break;
  }
  PGUIControllerC::controlChanged(sender);
}

void PBrightnessController::doResetBrightness() {
  setSliderAndText(kBrightnessSlider, 0);
  setSliderAndText(kOffsetSlider, 0);
  setSliderAndText(kPreserveColorsSlider, 100);
}

void PBrightnessController::doResetCorrection() {
  for (int32_t i = 0; i < kZoneCount; ++i) setSliderAndText(kWhitesSlider + i, 0);
}

void PBrightnessController::doUseColorRange(QObject* sender) {
  const bool on = sender && ControlValue::Int(sender) == 1;
  for (const int32_t tag : {kFromColorSlider, kToColorSlider, kSoftnessSlider, kSoftnessSlider + kFieldOffset,
                            kFromColorSwatch, kToColorSwatch, kSwapRangeButton, kRangeHintLabel}) {
    enableControl(tag, on);
  }
  for (int32_t tag = kFromColorLabel; tag < kFromColorLabel + 3; ++tag) enableStaticTextControl(tag, on);
  doMaskOutOfRange();
}

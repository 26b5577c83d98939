/*
 * Runs the shared part of a tonal filter's dialog: it answers control changes and preview clicks
 * and keeps dependent controls in step. controlChanged sorts a change by tag and applies the
 * colour-range, brightness-range or alert rule before the base class sees it; showPanesEnabled
 * applies the range rules to the whole dialog at once. The layout decides which optional controls
 * take part. Both range switches end in doMaskOutOfRange, which reads the checkboxes as they
 * stand, so it has to run after they change. Arming the dropper turns on left clicks in the
 * preview, and a pick turns them off again.
 */
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

#include "Platform/Toolkit/Cursors.h"
#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Tonal/HueColor.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

using namespace tonal_dialog;

namespace {

// Red sits in the low 16 bits, then green, then blue, so 0x000300020001 gives {1, 2, 3}; the top
// 16 bits are ignored.
RGBColor Unpack(uint64_t packed) {
  return {uint16_t(packed & 0xFFFF), uint16_t((packed >> 16) & 0xFFFF), uint16_t((packed >> 32) & 0xFFFF)};
}

QString Number(int32_t value) { return QString::asprintf("%d", int(value)); }

} // namespace

QString PTonalController::nibName() { return QString::fromLatin1(layout().nib); }
QString PTonalController::pluginAboutName() { return QString::fromLatin1(layout().aboutName); }
int32_t PTonalController::flags() { return kFlagInitBuffers; }

void PTonalController::controlChanged(QObject* sender) {
  const DialogLayout& d = layout();
  const int32_t tag = Toolkit::Tag(sender);
  // Arming the dropper changes nothing the preview shows.
  if (tag == kDropperButton) {
    doDropperClicked(sender);
    return;
  }
  if (d.alertSwatches && tag == d.alerts.blacks) enableDisableColorSwatch(d.alerts.blacks, kBlacksAlertSwatch);
  if (d.alertSwatches && tag == d.alerts.whites) enableDisableColorSwatch(d.alerts.whites, kWhitesAlertSwatch);
  if (tag == kResetZonesButton) doResetCorrection();
  if (d.colorRange) {
    switch (tag) {
      case kFromColorSlider: updateColorSwatch(getControlValue(kFromColorSlider), d.fromHueSwatch); break;
      case kToColorSlider: updateColorSwatch(getControlValue(kToColorSlider), d.toHueSwatch); break;
      case kColorRangeCheckBox: doUseColorRange(sender); break;
      case kMaskCheckBox: doMaskOutOfRange(); break;
      case kSwapRangeButton: doInvertColorRange(sender); break;
      case kAllHuesButton: if (d.allHuesButton) doAllColorRange(); break;
      default: break;
    }
  }
  if (hasBrightnessRange()) {
    const BrightnessRangeSliders range = brightnessRange();
    if (tag == kBrightnessRangeCheckBox) doUseBrightnessRange(sender);
    if (tag == range.dark) doBrightnessDarkLimit();
    if (tag == range.light) doBrightnessLightLimit();
    if (tag == range.target) doBrightnessTarget();
    if (tag == range.dark || tag == range.light || tag == range.target) doColorRange();
    // The slider may still be tracking the pointer: settle the order once more after it let go.
    if (tag == range.target) {
      // The deferred call captures this, so the controller must still exist when it runs.
      if (QWidget* owner = window()) Toolkit::PerformLater(owner, [this] { doBrightnessTarget(); });
    }
  }
  // The base class comes last so that it finds the dependent controls already settled.
  PGUIControllerC::controlChanged(sender);
}

void PTonalController::showPanesEnabled() {
  const DialogLayout& d = layout();
  if (d.colorRange) doMaskOutOfRange();
  if (d.graduated) doUseGraduatedEffect(viewWithTag(kGraduatedCheckBox));
  // viewWithTag may find no checkbox; the colour and brightness handlers treat a null sender as
  // switched off.
  if (d.colorRange) doUseColorRange(viewWithTag(kColorRangeCheckBox));
  if (hasBrightnessRange()) {
    doUseBrightnessRange(viewWithTag(kBrightnessRangeCheckBox));
    // Dark comes first, so stored limits that cross settle on it: 200, 100 and target 150 all
    // become 200, and the next two calls change nothing.
    doBrightnessDarkLimit();
    doBrightnessLightLimit();
    doBrightnessTarget();
  }
}

void PTonalController::doResetCorrection() { resetZoneSliders(kFirstZoneSlider, kZoneCount, 0); }

void PTonalController::resetZoneSliders(int32_t first, int32_t count, int32_t value) {
  for (int32_t i = 0; i < count; ++i) setSliderAndText(first + i, value);
}

bool PTonalController::init() {
  if (!PGUIControllerC::init()) return false;
  // Left clicks are not asked for here: updateDropper turns them on once the dropper is armed.
  if (CProxyView* view = proxyView()) {
    view->setReportsRightClicks(true);
    view->setReportsMouseMoved(true);
  }
  return true;
}

void PTonalController::awakeFromNib() {
  QWidget* root = window();
  // Needed before setParametersHistogram runs, since setHistogramMenu fills the popup from one of
  // these menus and leaves it alone when given null.
  setRgbMenu(Toolkit::FindOutlet<QComboBox>(root, QStringLiteral("rgbMenu")));
  setCmykMenu(Toolkit::FindOutlet<QComboBox>(root, QStringLiteral("cmykMenu")));
  setSingleChannelMenu(Toolkit::FindOutlet<QComboBox>(root, QStringLiteral("singleChannelMenu")));
}

// ---- Dropper and preview click

void PTonalController::doDropperClicked() {
  // The button's own value tells the direction: 1 arms the dropper, any other value disarms it.
  if (getControlValue(kDropperButton) == 1) {
    updateDropper(0);
    if (auto* button = dynamic_cast<QWidget*>(viewWithTag(kDropperButton))) button->update();
  } else {
    resetDropper();
  }
}

void PTonalController::doDropperClicked(QObject*) { doDropperClicked(); }

void PTonalController::updateDropper(int32_t) {
  if (CProxyView* view = proxyView()) view->setReportsLeftClicks(true);
}

void PTonalController::resetDropper() {
  if (CProxyView* view = proxyView()) {
    // Undoes updateDropper and brings back the open hand; this runs both when the button is
    // switched off and after a pick.
    view->setReportsLeftClicks(false);
    view->setCurrentCursor(Toolkit::OpenHandCursor());
  }
}

void PTonalController::proxyViewWasClicked(const Toolkit::Notification&) {
  if (!proxyView()) return;
  // Stores the picked point before updateProxyItem is called, so the redraw can use the new
  // position.
  doProxyImageClicked(proxyView()->mouseDownPosition(), kDropperButton, dropper.x, dropper.y);
  dropper.set = 1;
  dropper.shown = 1;
  updateProxyItem();
}

void PTonalController::doProxyImageClicked(QPointF point, int32_t dropperTag, int32_t& outX, int32_t& outY) {
  const int32_t previewMode = previewPopup() ? previewPopup()->currentIndex() : 0;
  // The view's bounds start at the origin; the 1-pixel frame comes off.
  int32_t column = GetProxyX(int32_t(point.x()) - 1, nullptr);
  const int32_t row = GetProxyY(int32_t(point.y()) - 1, nullptr);
  if (previewMode == kSideBySidePreview) {
    uint8_t* src = nullptr;
    uint8_t* dst = nullptr;
    int32_t width = 0, height = 0, planes = 0, left = 0, right = 0, top = 0, bottom = 0;
    GetProxySrcDestMag(src, dst, width, height, planes, left, right, top, bottom);
    // Brings the edges to the units of column before they are compared. With 0..200 and factor 2,
    // half is 200: column 260 becomes 60, while column 200 stays.
    left *= GetScaleFactor();
    right *= GetScaleFactor();
    // The right copy shows the processed left half: a click there picks the same image point.
    const int32_t half = (right - left) / 2;
    if (column > left + half) column -= half;
  }
  outX = column;
  outY = row;
  // One pick per arming: left clicks are switched off and the button is released.
  resetDropper();
  setControlValue(dropperTag, 0);
}

// ---- Colour range

void PTonalController::doMaskOutOfRange() {
  // A dialog without the brightness checkbox counts as having that range off.
  const bool brightnessRangeOn =
      viewWithTag(kBrightnessRangeCheckBox) && getControlValue(kBrightnessRangeCheckBox) == 1;
  // With both ranges off, a ticked mask box and its swatch are both disabled, but the tick
  // survives and counts again once a range is on.
  const brightness_range::MaskControls mask = brightness_range::MaskControlsFor(
      getControlValue(kColorRangeCheckBox) == 1, brightnessRangeOn, getControlValue(kMaskCheckBox) == 1);
  enableControl(kMaskCheckBox, mask.checkboxEnabled);
  enableControl(kMaskSwatch, mask.swatchEnabled);
}

void PTonalController::doInvertColorRange(QObject*) {
  const int32_t from = getControlValue(kFromColorSlider);
  const int32_t to = getControlValue(kToColorSlider);
  // Both values were read first; writing straight across would give both sliders the same number.
  setControlValue(kFromColorSlider, to);
  setControlValue(kToColorSlider, from);
  const RGBColor fromColor = getTextFieldSwatchColorPS(kFromColorSwatch);
  const RGBColor toColor = getTextFieldSwatchColorPS(kToColorSwatch);
  // The colours change places without being recalculated, and the numbers are read back from the
  // sliders already swapped.
  setTextFieldSwatchColorAndTextPS(kFromColorSwatch, toColor, Number(getControlValue(kFromColorSlider)));
  setTextFieldSwatchColorAndTextPS(kToColorSwatch, fromColor, Number(getControlValue(kToColorSlider)));
}

void PTonalController::doAllColorRange() {
  int32_t low = 0, high = 0;
  getSlider(kToColorSlider, low, high);
  // On a 0..255 slider both ends fall on the same point of the hue circle, which HueBand takes as
  // every hue: at k 1, HueSliderPositionAt gives 128 for 0 and for 255.
  setControlValue(kFromColorSlider, 0);
  setControlValue(kToColorSlider, high);
  updateColorSwatch(0, layout().fromHueSwatch);
  updateColorSwatch(high, layout().toHueSwatch);
}

void PTonalController::doUseColorRange(QObject* sender) {
  // A null sender and any value but 1 count as off.
  const bool on = sender && ControlValue::Int(sender) == 1;
  // Adding kFieldOffset to a slider's tag gives its text field, which has to switch along with it.
  for (const int32_t tag : {kFromColorSlider, kToColorSlider, kSoftnessSlider, kSoftnessSlider + kFieldOffset,
                            kSwapRangeButton, kRangeHintLabel}) {
    enableControl(tag, on);
  }
  if (layout().allHuesButton) enableControl(kAllHuesButton, on);
  if (layout().rangeSwitchesHueSwatches) {
    enableControl(layout().fromHueSwatch, on);
    enableControl(layout().toHueSwatch, on);
  }
  for (int32_t tag = kFromColorLabel; tag < kFromColorLabel + 3; ++tag) enableStaticTextControl(tag, on);
  // The mask follows from the range switches, last.
  doMaskOutOfRange();
}

void PTonalController::doColorRange() {
  // With the range off the swatches keep their colours, but the mask is still refreshed, since it
  // also depends on the brightness range.
  if (getControlValue(kColorRangeCheckBox) == 1) {
    updateColorSwatch(getControlValue(kFromColorSlider), layout().fromHueSwatch);
    updateColorSwatch(getControlValue(kToColorSlider), layout().toHueSwatch);
  }
  doMaskOutOfRange();
}

RGBColor PTonalController::hueSwatchColor(int32_t value) const { return Unpack(CalculateRGBColor(value)); }

void PTonalController::setColorSwatch(int32_t value, int32_t swatchTag) {
  setTextFieldSwatchColorAndTextPS(swatchTag, hueSwatchColor(value), Number(value));
}

// Does what setColorSwatch does and also redraws the preview for layouts that ask for it;
// setColorSwatch alone is for callers that want no redraw.
void PTonalController::updateColorSwatch(int32_t value, int32_t swatchTag) {
  setColorSwatch(value, swatchTag);
  if (layout().swatchRedrawsPreview) updateProxyItem();
}

// ---- Brightness range

void tonal_dialog::ShowBrightnessRange(PGUIControllerC& dialog, const BrightnessRangeSliders& tags, int32_t dark,
                                       int32_t light, int32_t target) {
  // Limits 50 and 200 with a stored target of 20 show the target at 50; all three sliders are
  // written, changed or not.
  const brightness_range::Sliders shown = brightness_range::Shown(dark, light, target);
  dialog.setSliderAndText(tags.dark, shown.dark);
  dialog.setSliderAndText(tags.light, shown.light);
  dialog.setSliderAndText(tags.target, shown.target);
}

// Reads the three sliders once, lets the rule settle them and writes back only what differs.
// Values already in order cause no writes, so a rule may run again without effect, as
// controlChanged does for the target.
void tonal_dialog::MoveBrightnessRange(PGUIControllerC& dialog, const BrightnessRangeSliders& tags,
                                       brightness_range::Sliders (*rule)(brightness_range::Sliders)) {
  const brightness_range::Sliders read{dialog.getControlValue(tags.dark), dialog.getControlValue(tags.light),
                                       dialog.getControlValue(tags.target)};
  const brightness_range::Sliders shown = rule(read);
  if (shown.dark != read.dark) dialog.setSliderAndText(tags.dark, shown.dark);
  if (shown.light != read.light) dialog.setSliderAndText(tags.light, shown.light);
  if (shown.target != read.target) dialog.setSliderAndText(tags.target, shown.target);
}

void PTonalController::setupBrightnessRangeSliders(int32_t dark, int32_t light, int32_t target) {
  ShowBrightnessRange(*this, brightnessRange(), dark, light, target);
}

void PTonalController::moveBrightnessRange(brightness_range::Sliders (*rule)(brightness_range::Sliders)) {
  MoveBrightnessRange(*this, brightnessRange(), rule);
}

void PTonalController::doUseBrightnessRange(QObject* sender) {
  const BrightnessRangeSliders tags = brightnessRange();
  const bool on = sender && ControlValue::Int(sender) == 1;
  for (const int32_t tag : {tags.dark, tags.light, tags.dark + kFieldOffset, tags.light + kFieldOffset,
                            kBrightnessRangeHint}) {
    enableControl(tag, on);
  }
  // Tag 0 stands for a layout without this button.
  if (layout().wholeRangeButton) enableControl(layout().wholeRangeButton, on);
  if (layout().brightnessSoftness) enableDisableSlider(kBrightnessSoftnessSlider, kBrightnessSoftnessLabel, on);
  enableDisableSlider(tags.target, kTargetLabel, on);
  for (const int32_t tag : {kDarkLimitLabel, kLightLimitLabel, kTargetLabel}) enableStaticTextControl(tag, on);
  doMaskOutOfRange();
}

void PTonalController::doBrightnessDarkLimit() { moveBrightnessRange(brightness_range::AfterDarkLimitMoved); }
void PTonalController::doBrightnessLightLimit() { moveBrightnessRange(brightness_range::AfterLightLimitMoved); }
void PTonalController::doBrightnessTarget() { moveBrightnessRange(brightness_range::AfterTargetMoved); }

// ---- Histogram and read-out pane

void PTonalController::showReadoutFields(bool all) {
  // A read-out without differences has no fields before the values'.
  const int32_t first = layout().readoutDifferences ? kFirstReadoutField : 3408;
  // Each field from `first` on is either shown or hidden, so those hidden for a single-channel
  // image come back when a colour image is shown.
  for (int32_t tag = first; tag <= kLastReadoutField; ++tag) {
    // The single-channel images keep the first difference and the first value only.
    const bool shown = all || tag == 3404 || tag == 3408;
    hideShowView(tag, !shown);
  }
}

void PTonalController::setReadoutLabels(std::initializer_list<std::pair<int32_t, const char*>> labels) {
  for (const auto& [id, text] : labels) setControlText(id, QString::fromLatin1(text));
}

// The popup takes the menu's items and keeps its choice where the new menu has it.
void PTonalController::setHistogramMenu(QComboBox* menu, int32_t selected) {
  auto* popup = dynamic_cast<QComboBox*>(viewWithTag(kHistogramPopup));
  // Returns before clear(), so a missing menu does not empty the popup.
  if (!popup || !menu) return;
  popup->clear();
  for (int i = 0; i < menu->count(); ++i) popup->addItem(menu->itemText(i));
  // A choice beyond the new menu falls back to the first item: index 6 in a menu of 5 becomes 0.
  popup->setCurrentIndex(selected >= 0 && selected < popup->count() ? selected : 0);
}

void PTonalController::setParametersHistogram(const HistogramPaneSettings& settings) {
  if (settings.antiPosterize) setSliderAndText(kAntiPosterizeSlider, *settings.antiPosterize);
  if (settings.hasHistogram) {
    setControlValue(kHistogramPopup, settings.histogramChannel);
    setControlValue(kHistogramScale, settings.histogramScale);
  }
  if (settings.isRGB || settings.isCMYK) {
    showReadoutFields(true);
    if (layout().readoutDifferences && settings.isRGB) {
      setReadoutLabels({{210, "dR:"}, {211, "dG:"}, {212, "dB:"}, {213, "dL:"}});
    } else if (layout().readoutDifferences) {
      setReadoutLabels({{210, "dC:"}, {211, "dM:"}, {212, "dY:"}, {213, "dK:"}});
    }
    setReadoutLabels({{200, "R:"}, {201, "G:"}, {202, "B:"}, {207, "L:"},
                      {203, "C:"}, {204, "M:"}, {205, "Y:"}, {206, "K:"}});
    // Refilling the popup loses its selection, so the channel is passed again and applied to the
    // new items.
    setHistogramMenu(settings.isRGB ? mRGBMenu : mCMYKMenu, settings.histogramChannel);
  } else if (settings.isLab || settings.isGreyLike) {
    showReadoutFields(false);
    if (layout().readoutDifferences) setReadoutLabels({{210, settings.isLab ? "dL:" : "dK:"}});
    setReadoutLabels({{200, settings.isLab ? "L:" : "K:"}});
    setHistogramMenu(mSingleChannelMenu, settings.histogramChannel);
  }
}

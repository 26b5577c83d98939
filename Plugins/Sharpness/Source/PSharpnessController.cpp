/*
 * Keeps the dialog's controls, their enabled states and the colour swatches in step with one
 * another and with the Parameters record. Loading settings fills the members and controls first,
 * then calls the same do… methods that a user's action reaches through controlChanged, because
 * they work out enabled states from current control values. Most actions then go on to the base
 * controller; the blur pair takes its own route. Three members hold what the controls cannot show:
 * the mask colour before greying, the one-channel state and the gap between edge and surface
 * strength.
 */
#include "Plugins/Sharpness/Source/PSharpnessController.h"

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Colors.h"
#include "Platform/Toolkit/Tags.h"
#include "Plugins/Sharpness/Source/SwatchColors.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "PluginsCommon/Cocoa/ScaledSliderField.h"
#include "PluginsCommon/Tonal/Dialog/ColorRangeActions.h"

using namespace sharpness_dialog;
using namespace tonal_dialog;

namespace {

// The slider keeps tenths of a pixel; the field shows them as pixels.
constexpr ScaledSliderField kBlur{kBlurSlider, kBlurField, 10, 2};
// The comparison is strict: a value of 127 still gets white text, 128 gets the normal control text
// colour.
constexpr int32_t kDarkSwatchLimit = 127; // above it a swatch's text is dark

QString Number(int32_t value) { return QString::asprintf("%d", int(value)); }

} // namespace

// The base has to succeed first, since the preview view is looked up afterwards; a dialog without
// that view still initialises.
bool PSharpnessController::init() {
  if (!PGUIControllerC::init()) return false;
  if (CProxyView* view = proxyView()) view->setReportsRightClicks(true);
  return true;
}

void PSharpnessController::awakeFromNib() { kBlur.setUpField(*this); }

// The mask is read twice on purpose: appliedMaskColor comes from the swatch, which may be greyed,
// while maskColor comes from the member, so saving from a one-channel image keeps the chosen hue.
// The edge colour has no control here and is only carried through. Without a tab view, selectedTab
// keeps its former value.
void PSharpnessController::getOwnParameters(Parameters* p) {
  p->maskUnchanged = IsOn(getControlValue(kMaskCheckBox));
  p->appliedMaskColor = getSwatchColorPS(kMaskSwatch);
  p->maskColor = mMaskColor;
  p->edgeColor = mEdgesColor;
  if (tabView1()) p->selectedTab = tabView1()->currentIndex();
}

// Order matters: the members and control values are set before the do… calls at the end, which
// read them back to enable or grey out controls. The brightness swatches read their sliders, so
// those must already hold the new values on entry.
void PSharpnessController::setOwnParameters(const Parameters& p) {
  kBlur.show(*this, p.blurSize);
  updateBrightnessSwatch(kDarkLimitSlider, kBrightnessFromSwatch);
  updateBrightnessSwatch(kLightLimitSlider, kBrightnessToSwatch);
  setSwatchColorPS(kMaskSwatch, p.maskColor);
  mMaskColor = p.maskColor;
  mEdgesColor = p.edgeColor;
  mis1Channel = p.singleChannel != 0;
  // Taken from the loaded strengths so that linked sliders keep their gap from the first move;
  // strengths of 100 and 200 give 100.
  dif = p.sharpenEdge - p.sharpenSurface;
  // A single-channel image has no hues to pick nor chroma to leave alone.
  if (mis1Channel) {
    // Has to follow both the swatch's colouring and the setting of mis1Channel: it greys what the
    // swatch shows and refuses to run while the flag is false.
    setGreyMask(kMaskSwatch);
    // Cleared, not just disabled, because doUseColorRange and doMaskUnchanged below test the box's
    // value.
    setControlValue(kColorRangeCheckBox, 0);
    enableControl(kColorRangeCheckBox, false);
    enableControl(kLuminanceOnlyCheckBox, false);
  } else {
    enableControl(kColorRangeCheckBox, true);
    enableControl(kLuminanceOnlyCheckBox, true);
  }
  if (tabView1()) tabView1()->setCurrentIndex(p.selectedTab);
  doMaskUnchanged();
  doUseGraduatedEffect(viewWithTag(kGraduatedCheckBox));
  doUseColorRange(viewWithTag(kColorRangeCheckBox));
  doUseBrightnessRange();
  updateColorSwatches();
  doMethod();
}

void PSharpnessController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  switch (tag) {
    case kBlurSlider:
    case kBlurField:
      // The base pairing would copy whole numbers: pair them here and only redraw.
      kBlur.follow(*this, tag);
      // The null sender keeps the base from pairing slider and field itself, which would overwrite
      // the decimals just written.
      PGUIControllerC::controlChanged(nullptr);
      return;
    case kMethodPopup: doMethod(); break;
    case kSurfaceSlider: doSharpenSurface(); break;
    case kEdgeSlider: doSharpenEdge(); break;
    case kFromColorSlider:
    case kToColorSlider: updateColorSwatches(); break;
    case kDarkLimitSlider:
    case kLightLimitSlider:
      // A brightness swatch's tag lies kFieldOffset above its slider's, so one call serves both
      // sliders. The hue swatches follow because their colours also depend on the brightness
      // limits.
      updateBrightnessSwatch(tag, tag + kFieldOffset);
      updateColorSwatches();
      break;
    case kResetZonesButton: doResetCorrection(); break;
    case kColorRangeCheckBox: doUseColorRange(sender); break;
    case kMaskCheckBox: doMaskUnchanged(); break;
    case kMaskSwatch:
      // Remembered before greying; the other order would lose the hue picked in a one-channel
      // image.
      mMaskColor = getSwatchColorPS(kMaskSwatch);
      if (mis1Channel) setGreyMask(kMaskSwatch);
      break;
    case kSwapRangeButton: doInvertColorRange(sender); break;
    // The gap is measured again at each click on the box, so linking starts from where the sliders
    // stand now.
    case kSyncCheckBox: dif = getControlValue(kEdgeSlider) - getControlValue(kSurfaceSlider); break;
    case kBrightnessRangeCheckBox: doUseBrightnessRange(); break;
    case kSwapBrightnessButton: doInvertBrightness(); break;
    default: break;
  }
  PGUIControllerC::controlChanged(sender);
}

// Methods 0 to 3 enable the strength sliders and the edge and sync boxes, method 4 disables them.
// An index outside 0..4 asserts and leaves the enabled states as they were.
void PSharpnessController::doMethod() {
  const int32_t method = getControlValue(kMethodPopup);
  if (method < 0 || method > kLastMethod) {
    Toolkit::ToolkitAssert(false, "doMethod", "Plugins/Sharpness/Source/PSharpnessController", __LINE__,
                           QStringLiteral("doMethod: should never get here"));
    return;
  }
  // The plain blur mix uses only the blur size and the anti-alias level.
  const bool strengths = method != kLastMethod;
  for (const int32_t slider : kStrengthSliders) enableDisableSlider(slider, slider + kLabelOffset, strengths);
  enableControl(kShowEdgesCheckBox, strengths);
  enableControl(kSyncCheckBox, strengths);
}

// Edge follows surface at the stored gap: with dif 100, moving surface to 150 puts edge at 250.
// dif itself is not touched, so repeated moves do not make the gap drift.
void PSharpnessController::doSharpenSurface() {
  if (getControlValue(kSyncCheckBox) == 1) setSliderAndText(kEdgeSlider, getControlValue(kSurfaceSlider) + dif);
}

void PSharpnessController::doSharpenEdge() {
  if (getControlValue(kSyncCheckBox) == 1) setSliderAndText(kSurfaceSlider, getControlValue(kEdgeSlider) - dif);
}

// The mask needs a range to have an outside, so either range box enables the mask box; the swatch
// also needs the mask box ticked.
void PSharpnessController::doMaskUnchanged() {
  const bool ranged = getControlValue(kColorRangeCheckBox) == 1 || getControlValue(kBrightnessRangeCheckBox) == 1;
  enableControl(kMaskCheckBox, ranged);
  enableControl(kMaskSwatch, ranged && getControlValue(kMaskCheckBox) == 1);
}

void PSharpnessController::doUseColorRange(QObject*) {
  const bool on = getControlValue(kColorRangeCheckBox) == 1;
  for (const int32_t tag : {kFromColorSlider, kToColorSlider, kFromColorSwatch, kToColorSwatch, kSwapRangeButton,
                            kRangeHintLabel, kMaskCheckBox, kMaskSwatch})
    enableControl(tag, on);
  for (const int32_t tag : {kHueFromLabel, kHueToLabel}) enableStaticTextControl(tag, on);
  // Must come last: the loop set the mask controls by the hue range alone, and this puts them
  // right when only the brightness range is on.
  doMaskUnchanged();
}

void PSharpnessController::doUseBrightnessRange() {
  const bool on = getControlValue(kBrightnessRangeCheckBox) == 1;
  enableDisableSlider(kDarkLimitSlider, kDarkLimitLabel, on);
  enableDisableSlider(kLightLimitSlider, kLightLimitLabel, on);
  for (const int32_t tag : {kBrightnessFromSwatch, kBrightnessToSwatch, kSwapBrightnessButton, kBrightnessRangeHint})
    enableControl(tag, on);
  doMaskUnchanged();
}

void PSharpnessController::doInvertColorRange(QObject*) { InvertColorRange(*this); }

void PSharpnessController::doInvertBrightness() {
  // Both values are read before either is written, otherwise the second slider would get its own
  // value back. Limits of 40 and 200 become 200 and 40, so the lower limit may end up above the
  // upper one.
  const int32_t from = getControlValue(kDarkLimitSlider), to = getControlValue(kLightLimitSlider);
  setControlValue(kDarkLimitSlider, to);
  setControlValue(kLightLimitSlider, from);
  updateBrightnessSwatch(kDarkLimitSlider, kBrightnessFromSwatch);
  updateBrightnessSwatch(kLightLimitSlider, kBrightnessToSwatch);
}

void PSharpnessController::doResetCorrection() { ResetFiveToneZones(*this); }

// Each hue swatch picks its text colour from its own luminance, as two hues at the same brightness
// limits can differ in lightness. The text is the hue number, not a brightness.
void PSharpnessController::updateColorSwatches() {
  const bool useBrightness = getControlValue(kBrightnessRangeCheckBox) == 1;
  const int32_t from = getControlValue(kDarkLimitSlider), to = getControlValue(kLightLimitSlider);
  const int32_t fromHue = getControlValue(kFromColorSlider), toHue = getControlValue(kToColorSlider);
  for (const auto& [swatch, hue] : {std::pair{kFromColorSwatch, fromHue}, std::pair{kToColorSwatch, toHue}}) {
    if (auto* field = dynamic_cast<QWidget*>(viewWithTag(swatch))) {
      const bool light = sharpness::SwatchLuminance(useBrightness, from, to, hue) > kDarkSwatchLimit;
      Toolkit::SetTextColor(field, light ? Toolkit::ControlTextColor() : QColor(Qt::white));
    }
  }
  RGBColor fromColour, toColour;
  sharpness::GetColorForSwatches(useBrightness, from, to, fromHue, toHue, fromColour, toColour);
  setTextFieldSwatchColorAndTextPS(kFromColorSwatch, fromColour, Number(fromHue));
  setTextFieldSwatchColorAndTextPS(kToColorSwatch, toColour, Number(toHue));
}

void PSharpnessController::updateBrightnessSwatch(int32_t sliderTag, int32_t swatchTag) {
  const int32_t v = getControlValue(sliderTag);
  if (auto* field = dynamic_cast<QWidget*>(viewWithTag(swatchTag))) {
    Toolkit::SetTextColor(field, v > kDarkSwatchLimit ? Toolkit::ControlTextColor() : QColor(Qt::white));
  }
  setTextFieldSwatchColorAndTextPS(swatchTag, Convert8bitTo16bitPSRGB(v, v, v), Number(v));
}

// Replaces the swatch's colour with the plain mean of its three channels: (25700, 0, 8224) becomes
// 11308 in each. The sum is taken in 32 bits, as three 16-bit channels can exceed 65535.
void PSharpnessController::setGreyMask(int32_t swatchTag) {
  if (!mis1Channel) {
    Toolkit::ToolkitAssert(false, "setGreyMask", "Plugins/Sharpness/Source/PSharpnessController", __LINE__,
                           QStringLiteral("setGreyMask ! mis1Channel"));
    return;
  }
  const RGBColor c = getSwatchColorPS(swatchTag);
  const uint16_t grey = uint16_t((int32_t(c.red) + c.green + c.blue) / 3);
  setSwatchColorPS(swatchTag, {grey, grey, grey});
}

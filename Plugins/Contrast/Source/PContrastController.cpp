#include "Plugins/Contrast/Source/PContrastController.h"

#include "PluginsCommon/Tonal/HueColor.h"

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"

using namespace contrast_dialog;
using namespace tonal_dialog;

namespace {

constexpr int32_t kLabelOffset = 3000;

constexpr int32_t kBWDefaults[] = {0, 50, 128, 0, 0};
constexpr int32_t kFullWeight = 100;

} // namespace

void PContrastController::getOwnParameters(Parameters* p) {
  if (tabView2()) p->tabIndex2 = tabView2()->currentIndex();
}

void PContrastController::setOwnParameters(const Parameters& p) {
  // The limits and target are shown in order first and then set again with the stored values;
  // the limit methods at the end bring them back into order.
  setupBrightnessRangeSliders(p.darkLimit, p.lightLimit, p.target);
  setSliderAndText(kDarkLimitSlider, p.darkLimit);
  setSliderAndText(kLightLimitSlider, p.lightLimit);
  setSliderAndText(kTargetSlider, p.target);
  setColorControls(p);
  setControlValue(kFromColorSlider, p.fromColor);
  setControlValue(kToColorSlider, p.toColor);
  setColorSwatch(p.fromColor, kFromHueSwatch);
  setColorSwatch(p.toColor, kToHueSwatch);
  if (tabView2()) tabView2()->setCurrentIndex(p.tabIndex2);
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
    case kWholeRangeButton: doBrightnessRangeAll(); break;
    default: break;
  }
  PTonalController::controlChanged(sender);
}

void PContrastController::doResetBWContrast() {
  for (int32_t i = 0; i < 5; ++i) setSliderAndText(kBWContrastSlider + i, kBWDefaults[i]);
}

void PContrastController::doResetColorContrast() {
  for (int32_t i = 0; i < 5; ++i) setSliderAndText(kWarmContrastSlider + i, 0);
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

// ---- Brightness range and tonal weights

void PContrastController::doBrightnessRangeAll() {
  setSliderAndText(kDarkLimitSlider, 0);
  setSliderAndText(kLightLimitSlider, 255);
}

void PContrastController::doResetCorrection() {
  for (int32_t i = 0; i < 3; ++i) setSliderAndText(kLightsSlider + i, kFullWeight);
}

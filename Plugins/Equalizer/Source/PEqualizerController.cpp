/*
 * Adds to the shared tonal dialog what depends on the hue circle, the image kind or the scan.
 * Swatch colours come from the circle, and once the base class has painted a swatch, its text
 * colour is chosen by the hue's lightness. Loading a record first settles the two hue switches by
 * image kind, then repaints both swatches and restores the tab.
 */
#include "Plugins/Equalizer/Source/PEqualizerController.h"

#include "Platform/Toolkit/Colors.h"
#include "PluginsCommon/Tonal/HueColor.h"

using namespace equalizer_dialog;
using namespace tonal_dialog;

namespace {

constexpr int32_t kFullCorrection = 100;
constexpr int32_t kDarkSwatchLightness = 128;

} // namespace

void PEqualizationController::setImageStatistics(ImageStatistics* statistics) {
  if (statistics) mStats.scanDone = statistics->scanDone;
}

RGBColor PEqualizationController::hueSwatchColor(int32_t value) const { return tonal::HueCircleSwatch(value); }

void PEqualizationController::setColorSwatch(int32_t value, int32_t swatchTag) {
  PTonalController::setColorSwatch(value, swatchTag);
  if (auto* field = dynamic_cast<QWidget*>(viewWithTag(swatchTag))) {
    // The test is strict: lightness 127 gets white text, 128 keeps the toolkit's normal colour.
    const bool dark = tonal::HueCircleSwatchLightness(value) < kDarkSwatchLightness;
    Toolkit::SetTextColor(field, dark ? QColor(Qt::white) : Toolkit::ControlTextColor());
  }
}

void PEqualizationController::doInvertColorRange(QObject* sender) {
  PTonalController::doInvertColorRange(sender);
  // The base call comes first so that the sliders are read with their ends already swapped.
  setColorSwatch(getControlValue(kFromColorSlider), kFromColorSwatch);
  setColorSwatch(getControlValue(kToColorSlider), kToColorSwatch);
}

void PEqualizationController::doResetCorrection() {
  for (const int32_t tag : {1202, 1203, 1204}) setSliderAndText(tag, kFullCorrection);
}

void PEqualizationController::getOwnParameters(Parameters* p) {
  // Without a tab view the record keeps the tab it had.
  if (tabView1()) p->selectedTab = tabView1()->currentIndex();
}

// Grey-like images have no hues to limit nor chroma to follow: both switches are shown off,
// whatever was stored, and cannot be turned on.
void PEqualizationController::setOwnParameters(const Parameters& p) {
  const bool hasHues = !p.isGreyLike;
  if (!hasHues) {
    setControlValue(kColorRangeCheckBox, 0);
    setControlValue(kFollowSaturationCheckBox, 0);
  }
  enableControl(kColorRangeCheckBox, hasHues);
  enableControl(kFollowSaturationCheckBox, hasHues);
  setColorSwatch(p.fromColor, kFromColorSwatch);
  setColorSwatch(p.toColor, kToColorSwatch);
  if (tabView1()) tabView1()->setCurrentIndex(p.selectedTab);
}

/*
 * Keeps the dialog's two colour groups consistent and carries their colours to and from the
 * record. The base swatch, base box and offset sliders are inputs, from which the colour model
 * derives the adjusted swatch. The reset and complement handlers change inputs alone, so
 * controlChanged refreshes the adjusted swatches after them and before the general handling in
 * PTonalController. getOwnParameters reads the adjusted colours straight off the swatches, which
 * must be current by then.
 */
#include "Plugins/Skywash/Source/PSkywashController.h"

#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"

using namespace skywash_dialog;
using namespace tonal_dialog;

namespace {

RGBColor HostColour(const skywash::Rgb8& c) { return Convert8bitTo16bitPSRGB(c[0], c[1], c[2]); }

bool IsOffsetField(int32_t tag) {
  for (const ColourGroup* g : {&kColourOne, &kColourTwo})
    if (tag == g->yellowSlider + kFieldOffset || tag == g->blueGreenSlider + kFieldOffset) return true;
  return false;
}

} // namespace

void PSkywashController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  // A typed offset moves its slider with drawing off, so that the preview is computed once, after
  // the adjusted swatches follow.
  if (IsOffsetField(tag)) {
    setDrawing(false);
    PTonalController::controlChanged(sender);
    setDrawing(true);
    // The refresh reads the sliders, not the typed fields, so it has to follow the
    // PTonalController call that moves them.
    colorPickerColorChanged();
    updateProxyItem();
    return;
  }
  switch (tag) {
    case kResetAllButton: doResetAll(); break;
    case kColourOne.complementButton: doComplementColorOne(); break;
    case kColourOne.resetButton: doResetColorOne(); break;
    case kColourTwo.complementButton: doComplementColorTwo(); break;
    case kColourTwo.resetButton: doResetColorTwo(); break;
    case kColourOne.useBox: doUseColorOne(); break;
    case kColourTwo.useBox: doUseColorTwo(); break;
    case kColourOne.baseBox: enableDisableColorSwatch(kColourOne.baseBox, kColourOne.baseSwatch); break;
    case kColourTwo.baseBox: enableDisableColorSwatch(kColourTwo.baseBox, kColourTwo.baseSwatch); break;
    default: break;
  }
  // These controls feed the adjusted colours, directly or through the resets and complements
  // above, which do not refresh the adjusted swatches themselves. The use boxes are absent because
  // they change which controls are enabled, not a colour.
  switch (tag) {
    case kResetAllButton:
    case kColourOne.complementButton:
    case kColourOne.resetButton:
    case kColourTwo.complementButton:
    case kColourTwo.resetButton:
    case kColourOne.baseBox:
    case kColourTwo.baseBox:
    case kColourOne.yellowSlider:
    case kColourOne.blueGreenSlider:
    case kColourTwo.yellowSlider:
    case kColourTwo.blueGreenSlider:
    case kColourOne.baseSwatch:
    case kColourTwo.baseSwatch: colorPickerColorChanged(); break;
    default: break;
  }
  PTonalController::controlChanged(sender);
}

skywash::Rgb8 PSkywashController::swatchColour(int32_t tag) {
  const RGBColor c = getSwatchColorPS(tag);
  return {Rval(c), Gval(c), Bval(c)};
}

// With the base box off the start is white: a yellow offset of 10 and a blue-green offset of 0
// then show 255, 250, 255.
void PSkywashController::showAdjusted(const ColourGroup& g) {
  setSwatchColorPS(g.adjustedSwatch,
                   HostColour(skywash::AdjustedColour(getControlValue(g.baseBox) != 0, swatchColour(g.baseSwatch),
                                                      getControlValue(g.yellowSlider),
                                                      getControlValue(g.blueGreenSlider))));
}

void PSkywashController::colorPickerColorChanged() {
  showAdjusted(kColourOne);
  showAdjusted(kColourTwo);
}

void PSkywashController::doUseColor(const ColourGroup& g) {
  const bool on = getControlValue(g.useBox) == 1;
  for (int32_t tag : {g.complementButton, g.resetButton, g.baseBox, g.baseSwatch}) enableControl(tag, on);
  for (int32_t slider : {g.yellowSlider, g.blueGreenSlider}) enableDisableSlider(slider, slider + kLabelOffset, on);
  enableStaticTextControl(g.groupLabel, on);
  // The loop above enabled the base swatch whatever its box says, so the box has to be applied
  // after it.
  if (on) enableDisableColorSwatch(g.baseBox, g.baseSwatch);
}

void PSkywashController::doResetColor(const ColourGroup& g) {
  setSliderAndText(g.yellowSlider, 0);
  setSliderAndText(g.blueGreenSlider, 0);
}

void PSkywashController::doResetAll() {
  // The contrast too goes to 0, not to its first value of 25: recorded resets rely on it.
  for (int32_t slider : {RowTag(kParameterRows, "Gl01"), RowTag(kParameterRows, "Gl02"), RowTag(kParameterRows, "Gl03")})
    setSliderAndText(slider, 0);
  doResetColorOne();
  doResetColorTwo();
}

// The offsets are negated along with the hue, so 30 and -12 become -30 and 12. If the source's
// base box is off, the copied box makes both groups start from white, and the negated offsets
// alone tell them apart.
void PSkywashController::complement(const ColourGroup& from, const ColourGroup& to, skywash::Precision precision) {
  setSwatchColorPS(to.baseSwatch, HostColour(skywash::Complement(swatchColour(from.baseSwatch), precision)));
  setSliderAndText(to.yellowSlider, -getControlValue(from.yellowSlider));
  setSliderAndText(to.blueGreenSlider, -getControlValue(from.blueGreenSlider));
  setControlValue(from.useBox, 1);
  setControlValue(to.baseBox, getControlValue(from.baseBox));
}

void PSkywashController::doComplementColorOne() { complement(kColourTwo, kColourOne, skywash::Precision::Double); }
void PSkywashController::doComplementColorTwo() { complement(kColourOne, kColourTwo, skywash::Precision::Single); }

void PSkywashController::getOwnParameters(Parameters* p) {
  p->CL01 = getSwatchColorPS(kColourOne.baseSwatch);
  p->CL03 = getSwatchColorPS(kColourOne.adjustedSwatch);
  p->CL02 = getSwatchColorPS(kColourTwo.baseSwatch);
  p->CL04 = getSwatchColorPS(kColourTwo.adjustedSwatch);
  // Comes after the four swatch reads, since it derives the twelve integers from these host
  // colours.
  ColorToColors(p);
  if (tabView1()) p->Tab2 = tabView1()->currentIndex();
}

// The record's CL03 and CL04 are not read: the adjusted swatches start white and are recomputed,
// which needs the base swatches set and the sliders and base boxes already holding the record's
// values.
void PSkywashController::setOwnParameters(const Parameters& p) {
  setSwatchColorPS(kColourOne.baseSwatch, p.CL01);
  setSwatchColorPS(kColourTwo.baseSwatch, p.CL02);
  for (const ColourGroup* g : {&kColourOne, &kColourTwo}) {
    setSwatchColorPS(g->adjustedSwatch, Convert8bitTo16bitPSRGB(255, 255, 255));
    // The adjusted colours follow the base colours and offsets: they are shown, never chosen.
    enableControl(g->adjustedSwatch, false);
  }
  if (tabView1()) tabView1()->setCurrentIndex(p.Tab2);
  colorPickerColorChanged();
  doUseColorOne();
  doUseColorTwo();
}

/*
 * Keeps the dialog's dependent controls in step: hue swatches follow their hue controls, a kind
 * popup loads its preset, and a button resets the tone weights. Both definitions share the same
 * code through their tag sets. Values are read from the controls, so these must be filled before
 * the swatches are refreshed.
 */
#include "Plugins/Haloclear/Source/PHaloclearController.h"

#include <iterator>

#include "Plugins/Haloclear/Source/FringeMath.h"
#include "Platform/Toolkit/Tags.h"

using namespace haloclear_dialog;

void PHaloclearController::setOwnParameters(const Parameters&) {
  showSwatches(kOne);
  showSwatches(kTwo);
}

void PHaloclearController::showSwatches(const DefinitionTags& d) {
  updateColorSwatch(getControlValue(d.from), d.fromSwatch);
  updateColorSwatch(getControlValue(d.to), d.toSwatch);
}

void PHaloclearController::updateColorSwatch(int32_t hue, int32_t swatchTag) {
  setSwatchColorPS(swatchTag, fringe::CalculateColor(hue));
  setControlStringValue(swatchTag, QString::number(hue));
}

void PHaloclearController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  for (const DefinitionTags* d : {&kOne, &kTwo}) {
    if (tag == d->from || tag == d->to) showSwatches(*d);
    if (tag == d->kind) fringeKindChanged(*d, getControlValue(d->kind));
    // Switching a definition off leaves its controls usable; switched on, its swatches are fresh.
    if (tag == d->use && getControlValue(d->use) == 1) showSwatches(*d);
  }
  if (tag == kResetWeightsButton) doResetCorrection();
  // The base handler comes last, after a preset or reset has written its values into the controls.
  PGUIControllerC::controlChanged(sender);
}

// A kind outside the preset table changes nothing. Detail, effect and brightness belong to no
// preset and keep their values.
void PHaloclearController::fringeKindChanged(const DefinitionTags& d, int32_t kind) {
  if (kind < 0 || kind >= int32_t(std::size(fringe::kFringePresets))) return;
  const fringe::FringePreset& preset = fringe::kFringePresets[kind];
  setSliderAndText(d.desaturate, preset.desaturate);
  setControlValue(d.from, preset.start);
  setControlValue(d.to, preset.end);
  setSliderAndText(d.killRed, preset.killRed);
  setSliderAndText(d.killGreen, preset.killGreen);
  setSliderAndText(d.killBlue, preset.killBlue);
  // The hue ends were set from code, so their swatches are refreshed here explicitly.
  showSwatches(d);
}

void PHaloclearController::doResetCorrection() {
  for (int32_t tag : {1202, 1203, 1204}) setSliderAndText(tag, 100);
}

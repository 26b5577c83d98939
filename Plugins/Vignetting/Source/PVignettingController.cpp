/*
 * Moves the transparency setting between the record and its check box, and answers the dialog's
 * reset buttons by setting sliders. A click arrives in controlChanged, runs its own step here and
 * then goes on to the base controller. Sliders are looked up by row key, so a slider tag changed
 * in the parameter table needs no change here.
 */
#include "Plugins/Vignetting/Source/PVignettingController.h"

#include "Platform/Toolkit/Tags.h"

using namespace vignetting_dialog;
using tonal_dialog::RowTag;

void PVignettingController::setOwnParameters(const Parameters& p) {
  // A flat, CMYK or Lab image has no transparency to use: the box is off and not offered.
  enableControl(kTransparencyCheckBox, p.transparencyAllowed);
  // Where transparency is not allowed, a record that arrives with useTransparency 1 gets 0 back,
  // because getOwnParameters reads the box.
  setControlValue(kTransparencyCheckBox, p.transparencyAllowed ? p.useTransparency : 0);
  // The labels are chosen from the box, not from the record, so this has to follow the line that
  // sets it.
  doTransparency();
}

void PVignettingController::getOwnParameters(Parameters* p) {
  p->useTransparency = getControlValue(kTransparencyCheckBox) != 0;
}

void PVignettingController::controlChanged(QObject* sender) {
  switch (Toolkit::Tag(sender)) {
  case kResetShapeButton: doResetRingfade(); break;
  case kTransparencyCheckBox: doTransparency(); break;
  case kResetEdgesButton: doResetEdges(); break;
  case kResetCentreButton: doResetCenter(); break;
  default: break;
  }
  // The base gets every event, the reset buttons' included, and only after the sliders have moved.
  PTonalController::controlChanged(sender);
}

void PVignettingController::doTransparency() {
  const bool transparent = getControlValue(kTransparencyCheckBox) == 1;
  setControlStringValue(kDarkenEdgesLabel, transparent ? QStringLiteral("Transparent edges") : QStringLiteral("Darken edges"));
  setControlStringValue(kDarkenCentreLabel,
                 transparent ? QStringLiteral("Transparent centre") : QStringLiteral("Darken centre"));
}

// Corners and corner size also shape the result but keep their values here.
void PVignettingController::doResetRingfade() {
  // A wider circle with some extreme vignetting than the first run's defaults.
  setSliderAndText(RowTag(kParameterRows, "RadP"), 80);
  setSliderAndText(RowTag(kParameterRows, "Sprd"), 0);
  setSliderAndText(RowTag(kParameterRows, "Cont"), 0);
  setSliderAndText(RowTag(kParameterRows, "ExVt"), 50);
  setSliderAndText(RowTag(kParameterRows, "Diff"), 50);
}

void PVignettingController::doResetEdges() {
  for (int32_t tag : {RowTag(kParameterRows, "REdg"), RowTag(kParameterRows, "LowE"), RowTag(kParameterRows, "BrtE"),
                      RowTag(kParameterRows, "DarE")})
    setSliderAndText(tag, 0);
}

void PVignettingController::doResetCenter() {
  for (int32_t tag : {RowTag(kParameterRows, "RCen"), RowTag(kParameterRows, "LowC"), RowTag(kParameterRows, "BrtC"),
                      RowTag(kParameterRows, "DarC")})
    setSliderAndText(tag, 0);
}

// Neutral is 100 for these three, not 0 as for the edge and centre amounts.
void PVignettingController::doResetCorrection() {
  for (int32_t tag : {RowTag(kParameterRows, "Lite"), RowTag(kParameterRows, "MidT"), RowTag(kParameterRows, "Dark")})
    setSliderAndText(tag, 100);
}

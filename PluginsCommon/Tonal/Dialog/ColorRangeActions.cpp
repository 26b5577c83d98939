/*
 * Applies two edits to a dialog through its controller's tagged controls, with no state of its
 * own: the reset writes fixed values, while the swap reads both ends first and then crosses them
 * over.
 */
#include "PluginsCommon/Tonal/Dialog/ColorRangeActions.h"

#include <QString>

#include "PluginsCommon/Cocoa/PGUIControllerC.h"

namespace tonal_dialog {

namespace {

constexpr int32_t kFirstZoneSlider = 1201, kZoneSliders = 5, kFullWeight = 100;
constexpr int32_t kHueFromSlider = 1301, kHueToSlider = 1302, kHueFromSwatch = 2301, kHueToSwatch = 2302;

} // namespace

void ResetFiveToneZones(PGUIControllerC& controller) {
  for (int32_t i = 0; i < kZoneSliders; ++i) controller.setSliderAndText(kFirstZoneSlider + i, kFullWeight);
}

void InvertColorRange(PGUIControllerC& controller) {
  // Everything is read before the first write: with ends 30 and 200, a later read of slider 1301
  // would already return 200 and both ends would become 200.
  const int32_t from = controller.getControlValue(kHueFromSlider);
  const int32_t to = controller.getControlValue(kHueToSlider);
  const RGBColor fromColour = controller.getTextFieldSwatchColorPS(kHueFromSwatch);
  const RGBColor toColour = controller.getTextFieldSwatchColorPS(kHueToSwatch);
  controller.setSliderAndText(kHueFromSlider, to);
  controller.setSliderAndText(kHueToSlider, from);
  controller.setTextFieldSwatchColorAndTextPS(kHueFromSwatch, toColour, QString::number(to));
  controller.setTextFieldSwatchColorAndTextPS(kHueToSwatch, fromColour, QString::number(from));
}

} // namespace tonal_dialog

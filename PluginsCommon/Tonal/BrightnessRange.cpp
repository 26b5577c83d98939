/*
 * Keeps three slider values in order with pure functions: each takes plain values and returns the
 * ones to show, holding no state and touching no control.
 */
#include "PluginsCommon/Tonal/BrightnessRange.h"

namespace brightness_range {

Sliders Shown(int32_t dark, int32_t light, int32_t target) {
  const int32_t shown = target < dark ? dark : target <= light ? target : light;
  return {dark, light, shown};
}

Sliders AfterDarkLimitMoved(Sliders read) {
  Sliders out = read;
  // Dark 200, light 150 and target 100 give 200 for all three.
  if (read.dark > read.target) out.target = read.dark;
  if (read.dark > read.light) out.light = read.dark;
  return out;
}

Sliders AfterLightLimitMoved(Sliders read) {
  Sliders out = read;
  if (read.light < read.target) out.target = read.light;
  if (read.light < read.dark) out.dark = read.light;
  return out;
}

Sliders AfterTargetMoved(Sliders read) {
  Sliders out = read;
  if (read.light < read.target) out.target = read.light;
  // Runs last so that crossed limits settle on the dark one: 180, 100 and target 150 give target
  // 180.
  if (read.dark > read.target) out.target = read.dark;
  return out;
}

MaskControls MaskControlsFor(bool colourRangeOn, bool brightnessRangeOn, bool maskOn) {
  const bool usable = colourRangeOn || brightnessRangeOn;
  return {usable, usable && maskOn};
}

} // namespace brightness_range

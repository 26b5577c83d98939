// The order the brightness-range sliders keep (dark limit, light limit and, between them, a
// target on a 0..255 scale) and the mask controls that depend on a range being in use. Dialog
// controllers of the filters that limit their effect to a brightness range call these with the
// values their sliders read and show the answers; the logic is the same whichever tag the
// target slider has in the dialog.
#pragma once

#include <cstdint>

namespace brightness_range {

struct Sliders {
  int32_t dark;
  int32_t light;
  int32_t target;

  friend bool operator==(const Sliders&, const Sliders&) = default;
};

// The sliders as first shown for stored values: the target brought between the limits (the dark
// limit wins when they cross); the limits are not compared with each other.
Sliders Shown(int32_t dark, int32_t light, int32_t target);

// After one slider moved, from the three values as read: both tests look at the values read,
// not at the answer of the first.
Sliders AfterDarkLimitMoved(Sliders read);  // pushes the target and the light limit up
Sliders AfterLightLimitMoved(Sliders read); // pushes the target and the dark limit down
Sliders AfterTargetMoved(Sliders read);     // keeps the target between the limits, dark last

// The mask checkbox is usable only while a colour or brightness range is on, its colour swatch
// only while the checkbox is also ticked. The checkbox's own value never changes.
struct MaskControls {
  bool checkboxEnabled;
  bool swatchEnabled;

  friend bool operator==(const MaskControls&, const MaskControls&) = default;
};

MaskControls MaskControlsFor(bool colourRangeOn, bool brightnessRangeOn, bool maskOn);

} // namespace brightness_range

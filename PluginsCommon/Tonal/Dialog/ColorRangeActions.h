// Two dialog actions that several controllers share as they are: the reset of the five tone-zone
// sliders and the swap of the hue range's ends. Each works on whatever controller shows the
// controls at the usual tags.
#pragma once

class PGUIControllerC;

namespace tonal_dialog {

// Sliders 1201..1205 and their text fields to 100; nothing else changes.
void ResetFiveToneZones(PGUIControllerC& controller);

// Swaps the values of the hue sliders 1301 and 1302; each end's swatch (2301, 2302) takes the
// colour the other had and shows its new value.
void InvertColorRange(PGUIControllerC& controller);

} // namespace tonal_dialog

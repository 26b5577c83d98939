// A colour that travels in two forms: a host colour (0..32768 a component), as the registry and the
// pass hold it, and three 0..255 integers, as descriptors and settings files carry it.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

namespace tonal {

// An 8-bit component as a host one. A script may hand over any integer: it is clamped to 0..255
// first, so the conversion stays defined and the component inside the host range.
uint16_t HostComponentOf(int32_t eightBit);

// A host component as an 8-bit one (the quotient in single precision, then rounded).
int32_t EightBitOf(uint16_t component);

// Three integer fields and the host colour they mirror.
struct ColourForm {
  RGBColor* colour;
  int32_t* red;
  int32_t* green;
  int32_t* blue;
};
void IntegersToColour(const ColourForm& form);
void ColourToIntegers(const ColourForm& form);

// A host colour as 8-bit components in one slot, red + 256 green + 65536 blue, each byte clamped
// so that a component above the host range (a registry entry's) cannot spill into the next.
int32_t PackColorClamped(const RGBColor& colour);

} // namespace tonal

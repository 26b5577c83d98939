// The --mode conversions: the plain ones, and Lab to sRGB. The colour model changes,
// never the depth; transparency, alpha channels and the selection are kept.
// - grey, duotone and one-channel multichannel into each other: the plane is relabelled;
// - RGB to multichannel: the three planes become channels 1-3;
// - grey to RGB: the grey plane is copied into red, green and blue;
// - Lab to RGB: CIE L*a*b* (white point D65) to sRGB, colours outside sRGB clipped;
// - RGB to CMYK (naive): cyan, magenta, yellow inks are 1 - red, green, blue and there is no black
//   ink; in the host's CMYK encoding (0 = full ink) the planes are red, green, blue and white.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

#include "Host/Document.h"

namespace qlhost {

// Throws std::invalid_argument naming the conversions offered when `model` cannot be reached.
void ConvertDocumentModel(Document& document, ColorModel model);

// An RGB colour (0..32768 a component) in the colour space of documents of `imageMode`, as a
// filter record hands it (HostAPI's FilterColor), by the same rules as the conversions above:
// - grey, duotone: the brightness (299 R + 587 G + 114 B) / 1000 of the 8-bit components;
// - RGB and multichannel: R, G, B;
// - CMYK: the naive inks in the documents' encoding: R, G, B and no black;
// - Lab: CIE L*a*b* of the sRGB colour, white point D65, as 8-bit Lab samples.
std::array<uint8_t, 4> FilterColorOf(const RGBColor& colour, int16_t imageMode);

} // namespace qlhost

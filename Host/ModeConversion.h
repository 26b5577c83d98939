// The --mode conversions: only those defined without colour science. The colour model changes,
// never the depth; transparency, alpha channels and the selection are kept.
// - grey, duotone and one-channel multichannel into each other: the plane is relabelled;
// - RGB to multichannel: the three planes become channels 1-3;
// - grey to RGB: the grey plane is copied into red, green and blue;
// - RGB to CMYK (naive): cyan, magenta, yellow inks are 1 - red, green, blue and there is no black
//   ink; in the host's CMYK encoding (0 = full ink) the planes are red, green, blue and white.
#pragma once

#include <stdexcept>

#include "Host/Document.h"

namespace qlhost {

// Throws std::invalid_argument naming the conversions offered when `model` cannot be reached.
void ConvertDocumentModel(Document& document, ColorModel model);

} // namespace qlhost

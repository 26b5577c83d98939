// Names of image modes for Info.json, the command line and messages: grey, rgb, cmyk,
// multichannel, duotone, lab and their 16-bit forms grey16, rgb48, cmyk64, multichannel16,
// duotone16, lab48.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qlhost {

std::string ModeName(int16_t imageMode); // "mode N" for a mode without a name
std::optional<int16_t> ModeOfName(const std::string& name); // case-insensitive

} // namespace qlhost

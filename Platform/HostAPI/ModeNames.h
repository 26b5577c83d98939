// Names of image modes for Info.json, the command line and messages: grey, rgb, cmyk,
// multichannel, duotone, lab and their 16-bit forms grey16, rgb48, cmyk64, multichannel16,
// duotone16, lab48. A bundle's build lists its modes by these names and the host reads them back,
// so both sides take them from here.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/HostAPI/HostAPI.h"

namespace hostapi {

struct ModeNameRow {
  int16_t mode;
  const char* name;
};

inline constexpr ModeNameRow kModeNames[] = {
    {plugInModeGrayScale, "grey"},         {plugInModeRGBColor, "rgb"},
    {plugInModeCMYKColor, "cmyk"},         {plugInModeMultichannel, "multichannel"},
    {plugInModeDuotone, "duotone"},        {plugInModeLabColor, "lab"},
    {plugInModeGray16, "grey16"},          {plugInModeRGB48, "rgb48"},
    {plugInModeLab48, "lab48"},            {plugInModeCMYK64, "cmyk64"},
    {plugInModeDeepMultichannel, "multichannel16"}, {plugInModeDuotone16, "duotone16"},
};

// "mode N" for a mode without a name.
inline std::string ModeName(int16_t imageMode) {
  for (const ModeNameRow& row : kModeNames)
    if (row.mode == imageMode) return row.name;
  return "mode " + std::to_string(imageMode);
}

// Case-insensitive.
inline std::optional<int16_t> ModeOfName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const ModeNameRow& row : kModeNames)
    if (lower == row.name) return row.mode;
  return std::nullopt;
}

} // namespace hostapi

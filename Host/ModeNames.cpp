/*
 * Translates image mode numbers into the names used in messages and options, and back, through one
 * table that both directions search from the top.
 */
#include "Host/ModeNames.h"

#include <algorithm>
#include <cctype>

#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {
namespace {

struct ModeNameRow {
  int16_t mode;
  const char* name;
};

constexpr ModeNameRow kModeNames[] = {
    {plugInModeGrayScale, "grey"},         {plugInModeRGBColor, "rgb"},
    {plugInModeCMYKColor, "cmyk"},         {plugInModeMultichannel, "multichannel"},
    {plugInModeDuotone, "duotone"},        {plugInModeLabColor, "lab"},
    {plugInModeGray16, "grey16"},          {plugInModeRGB48, "rgb48"},
    {plugInModeLab48, "lab48"},            {plugInModeCMYK64, "cmyk64"},
    {plugInModeDeepMultichannel, "multichannel16"}, {plugInModeDuotone16, "duotone16"},
};

} // namespace

std::string ModeName(int16_t imageMode) {
  for (const ModeNameRow& row : kModeNames)
    if (row.mode == imageMode) return row.name;
  // A mode missing from the table still gets readable text, "mode " and its number, which
  // ModeOfName does not turn back.
  return "mode " + std::to_string(imageMode);
}

std::optional<int16_t> ModeOfName(const std::string& name) {
  // The table's names are lower case, so lowering the input makes "RGB" match "rgb".
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const ModeNameRow& row : kModeNames)
    if (lower == row.name) return row.mode;
  return std::nullopt;
}

} // namespace qlhost

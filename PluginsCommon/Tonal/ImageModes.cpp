#include "PluginsCommon/Tonal/ImageModes.h"

#include <algorithm>

#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/PluginGlobals.h"

namespace tonal {

bool ModeIn(int32_t imageMode, std::span<const int32_t> modes) {
  return std::find(modes.begin(), modes.end(), imageMode) != modes.end();
}

bool CanRunInModes(std::span<const int32_t> accepted) {
  if (ModeIn(gFilterRecord->imageMode, accepted)) return true;
  ReportError(17000, 3, gFilterRecord->imageMode);
  *gResult = userCanceledErr;
  return false;
}

bool CanRunWithColourPlanes(std::span<const int32_t> accepted) {
  if (!CanRunInModes(accepted)) return false;
  const int32_t colourPlanes = filtercase::ColourPlanes(gFilterRecord->planes, gFilterRecord->filterCase);
  if (colourPlanes >= 3) return true;
  ReportError(17000, 3, gFilterRecord->imageMode);
  *gResult = userCanceledErr;
  return false;
}

ImageModeFlags ImageModeFlagsOf(int32_t imageMode) {
  static constexpr int32_t kGreyLike[] = {1, 8, 9, 10, 12, 15};
  static constexpr int32_t kLab[] = {plugInModeLabColor, plugInModeLab48};
  static constexpr int32_t kCMYK[] = {plugInModeCMYKColor, plugInModeCMYK64};
  static constexpr int32_t kRGB[] = {plugInModeRGBColor, plugInModeRGB48};
  ImageModeFlags flags{};
  flags.isGreyLike = ModeIn(imageMode, kGreyLike);
  if (ModeIn(imageMode, kLab))
    flags.isLab = true;
  else if (ModeIn(imageMode, kCMYK))
    flags.isCMYK = true;
  else if (ModeIn(imageMode, kRGB))
    flags.isRGB = true;
  return flags;
}

} // namespace tonal

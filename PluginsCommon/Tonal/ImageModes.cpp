#include "PluginsCommon/Tonal/ImageModes.h"

#include <algorithm>

#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/PluginGlobals.h"

namespace tonal {

bool ModeIn(int32_t imageMode, std::span<const int32_t> modes) {
  return std::find(modes.begin(), modes.end(), imageMode) != modes.end();
}

namespace {

bool Refuse() {
  ReportError(17000, 3, gFilterRecord->imageMode);
  *gResult = userCanceledErr;
  return false;
}

bool TakesChannels(int32_t colourPlanes, MultichannelChannels channels) {
  switch (channels) {
  case MultichannelChannels::Any: return colourPlanes >= 1;
  case MultichannelChannels::OneOrThree: return colourPlanes == 1 || colourPlanes >= 3;
  case MultichannelChannels::Three: return colourPlanes >= 3;
  }
  return false;
}

} // namespace

bool CanRunInModes(std::span<const int32_t> accepted, MultichannelChannels channels) {
  const int32_t mode = gFilterRecord->imageMode;
  if (!ModeIn(mode, accepted)) return Refuse();
  if (mode != plugInModeMultichannel && mode != plugInModeDeepMultichannel) return true;
  const int32_t colourPlanes = filtercase::ColourPlanes(gFilterRecord->planes, gFilterRecord->filterCase);
  return TakesChannels(colourPlanes, channels) || Refuse();
}

bool CanRunWithColourPlanes(std::span<const int32_t> accepted) {
  if (!CanRunInModes(accepted)) return false;
  const int32_t colourPlanes = filtercase::ColourPlanes(gFilterRecord->planes, gFilterRecord->filterCase);
  return colourPlanes >= 3 || Refuse();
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

/*
 * Decides whether a filter may start on the host's current image and sorts an image mode into the
 * flags the pixel paths branch on. The checks read the global filter record, and a refusal goes
 * through one helper that reports the notice, sets the shared result and yields false. The Lab
 * explanation only shows a message, so the mode check still has to follow it.
 */
#include "PluginsCommon/Tonal/ImageModes.h"

#include <algorithm>
#include <string>

#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/ErrorOk.h"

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

// Two colour planes pass only under Any: OneOrThree takes 1, or 3 and more.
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
  // Planes are counted for the two multichannel modes alone; other accepted modes pass on the mode
  // itself.
  if (mode != plugInModeMultichannel && mode != plugInModeDeepMultichannel) return true;
  const int32_t colourPlanes = filtercase::ColourPlanes(gFilterRecord->planes, gFilterRecord->filterCase);
  return TakesChannels(colourPlanes, channels) || Refuse();
}

bool CanRunWithColourPlanes(std::span<const int32_t> accepted) {
  // Returning here without Refuse keeps the notice from being reported twice, since CanRunInModes
  // has already given it.
  if (!CanRunInModes(accepted)) return false;
  const int32_t colourPlanes = filtercase::ColourPlanes(gFilterRecord->planes, gFilterRecord->filterCase);
  return colourPlanes >= 3 || Refuse();
}

void ExplainLabRefusal(std::span<const int32_t> accepted, const char* filterName) {
  const int32_t mode = gFilterRecord->imageMode;
  if (ModeIn(mode, accepted) || (mode != plugInModeLabColor && mode != plugInModeLab48)) return;
  const std::string message = std::string(filterName) +
                              " does not filter Lab images: it would take L, a and b for red, green and blue. Convert "
                              "the image to RGB first (qlhost's --mode rgb converts grey images; a Lab image needs "
                              "an editor's conversion).";
  ErrorOk(message.c_str());
}

ImageModeFlags ImageModeFlagsOf(int32_t imageMode) {
  static constexpr int32_t kGreyLike[] = {1, 8, 9, 10, 12, 15};
  static constexpr int32_t kLab[] = {plugInModeLabColor, plugInModeLab48};
  static constexpr int32_t kCMYK[] = {plugInModeCMYKColor, plugInModeCMYK64};
  static constexpr int32_t kRGB[] = {plugInModeRGBColor, plugInModeRGB48};
  ImageModeFlags flags{};
  // Tested apart from the chain below because modes 9 and 12 set both isGreyLike and isLab. A mode
  // in none of the lists leaves all four flags false.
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

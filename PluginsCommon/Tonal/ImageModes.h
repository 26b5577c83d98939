// What a host image mode is for the tonal filters' pixel paths, and the refusal at start of a mode
// a pixel path cannot handle (its planes), as every tonal filter gives it.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"

namespace tonal {

// Grey, duotone, RGB, CMYK and Lab at 8 and 16 bits: the modes of a path that handles one
// lightness channel as well as three or four colour channels.
inline constexpr int32_t kTonalModes[] = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor,
                                          plugInModeDuotone,   plugInModeLabColor, plugInModeGray16,
                                          plugInModeRGB48,     plugInModeLab48,    plugInModeCMYK64,
                                          plugInModeDuotone16};

// The same with multichannel at 8 and 16 bits, for a path that takes a multichannel image's
// channels as colour channels.
inline constexpr int32_t kTonalAndMultichannelModes[] = {
    plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor,    plugInModeDuotone,          plugInModeLabColor,
    plugInModeGray16,    plugInModeRGB48,    plugInModeLab48,        plugInModeCMYK64,           plugInModeDuotone16,
    plugInModeMultichannel, plugInModeDeepMultichannel};

// RGB, CMYK and Lab at 8 and 16 bits: the modes of a path that needs three colour channels.
inline constexpr int32_t kThreeChannelModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor,
                                                 plugInModeRGB48,    plugInModeLab48,     plugInModeCMYK64};

// RGB and CMYK at 8 and 16 bits: the modes of a path that reads three colour samples as red, green
// and blue, which would take a Lab image's L, a and b for them.
inline constexpr int32_t kRGBAndCMYKModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeRGB48,
                                               plugInModeCMYK64};

bool ModeIn(int32_t imageMode, std::span<const int32_t> modes);

// The channel counts of a multichannel image a pixel path reads: any, one (taken as grey) or
// three and more (the first three taken as colour), or only three and more.
enum class MultichannelChannels { Any, OneOrThree, Three };

// True for an accepted host image mode, and a multichannel image of the channel counts `channels`.
// Otherwise the notice (17000, 3, mode), the result userCanceledErr and false: the host stops
// before any pixel is read.
bool CanRunInModes(std::span<const int32_t> accepted, MultichannelChannels channels = MultichannelChannels::Any);

// As CanRunInModes, and also refused (the same notice) when the image has fewer than three colour
// planes besides a layer's transparency: the colour filters read three samples a pixel.
bool CanRunWithColourPlanes(std::span<const int32_t> accepted);

template <const auto& Modes>
bool CanRunWithThreeColours() { return CanRunWithColourPlanes(Modes); }

// A Lab image the modes leave out gets, besides the notice, a message naming the filter that says
// why (its path would take L, a and b for red, green and blue) and what to do.
void ExplainLabRefusal(std::span<const int32_t> accepted, const char* filterName);

// The FilterCanRun hooks above for a filter that refuses Lab for that reason.
template <const auto& Modes, const auto& Name, MultichannelChannels Channels = MultichannelChannels::Any>
bool CanRunInButLab() {
  ExplainLabRefusal(Modes, Name);
  return CanRunInModes(Modes, Channels);
}
template <const auto& Modes, const auto& Name>
bool CanRunWithThreeColoursButLab() {
  ExplainLabRefusal(Modes, Name);
  return CanRunWithColourPlanes(Modes);
}

// A FilterCanRun hook for the modes `Modes`.
template <const auto& Modes, MultichannelChannels Channels = MultichannelChannels::Any>
bool CanRunIn() { return CanRunInModes(Modes, Channels); }

// Lab counts as grey-like: only its lightness is processed.
struct ImageModeFlags {
  bool isGreyLike; // 1, 8, 9, 10, 12, 15
  bool isRGB;      // 3, 11
  bool isCMYK;     // 4, 13
  bool isLab;      // 9, 12
};

ImageModeFlags ImageModeFlagsOf(int32_t imageMode);

// The four image-mode fields of a filter's Parameters record, from the host's image mode.
template <class Params>
void SetImageModeFlags(Params* params, int32_t imageMode) {
  const ImageModeFlags flags = ImageModeFlagsOf(imageMode);
  params->isGreyLike = flags.isGreyLike;
  params->isRGB = flags.isRGB;
  params->isCMYK = flags.isCMYK;
  params->isLab = flags.isLab;
}

} // namespace tonal

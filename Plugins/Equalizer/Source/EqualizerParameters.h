// The Equalizer plug-in's settings record.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

struct Parameters {
  // The framework's dialog-state header.
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  int32_t selectedTab;  // 1

  int32_t amount;        // strength of the equalisation in percent, 100
  int32_t fromColor;     // hue range on the 1024-step circle, 0..1023: 0
  int32_t toColor;       // 1023
  int32_t softnessColor; // percent, 0
  int32_t lights;        // zone weights in percent, 100 each
  int32_t midtones;
  int32_t darks;
  RGBColor maskColor;    // unchanged pixels in the preview, (25700, 0, 8224)
  int32_t antiPosterize; // dither amount, 0
  int32_t histogramType; // histogram pane 0..4, 0
  int32_t histogramZoom; // 1
  int32_t dropperX;      // picked image point, from the dialog only
  int32_t dropperY;
  int32_t dropperFlag1;  // 1 while the point is armed
  int32_t dropperFlag2;  // read-out factor, 1 after a pick
  int32_t gradDirection; // degrees -180..180, 0
  int32_t gradMidpoint;  // 0
  int32_t gradContrast;  // percent, 25
  int32_t gradDiffusion; // stored only, 0
  Boolean useGraduated;  // 0
  Boolean showDirection; // 1
  Boolean photoMode;     // stored only, 0
  Boolean useColorRange; // 0
  Boolean maskUnchanged; // 0

  // From the host's image mode, recomputed at every start.
  Boolean isGrey; // modes 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;  // 3, 11
  Boolean isCMYK; // 4, 13
  Boolean isLab;  // 9, 12

  Boolean followSaturation; // weight the hue range by chroma, 0
};

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr int32_t kEqualizerModes[] = {plugInModeGrayScale, plugInModeDuotone, plugInModeRGBColor,
                                              plugInModeCMYKColor, plugInModeLabColor, plugInModeGray16,
                                              plugInModeDuotone16, plugInModeRGB48,   plugInModeCMYK64,
                                              plugInModeLab48};

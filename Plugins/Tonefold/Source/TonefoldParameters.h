// The Tonefold plug-in's settings record.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  int32_t shadowExposure;    // 50
  int32_t underexposure;     // 85
  int32_t highlightExposure; // 0
  int32_t overexposure;      // 85
  int32_t offset;            // 0
  int32_t blackpoint;        // 0
  int32_t shadowDepth;       // 0
  int32_t shadowThreshold;   // 92
  int32_t effect;            // percent, 100
  int32_t saturation;        // percent, 100
  int32_t antiPosterize;     // dither amount, 0
  int32_t histogramType;     // histogram pane 0..4, 0
  int32_t histogramZoom;     // 1
  int32_t dropperX;          // picked image point, from the dialog only
  int32_t dropperY;
  int32_t dropperFlag1;      // 1 while the point is armed
  int32_t dropperFlag2;      // read-out factor, 1 after a pick
  int32_t gradDirection;     // degrees -180..180, 0
  int32_t gradMidpoint;      // 0
  int32_t gradContrast;      // percent, 25
  Boolean useGraduated;      // 0
  Boolean showDirection;     // 1
  Boolean photoMode;         // 1
  Boolean blackAlert;        // 1
  Boolean whiteAlert;        // 1

  // From the host's image mode, recomputed at every start.
  Boolean isSingleChannel; // modes 1, 8, 10, 15, or one target plane
  Boolean isGrey;          // 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;           // 3, 11
  Boolean isCMYK;          // 4, 13
  Boolean isLab;           // 9, 12
};

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr int32_t kTonefoldModes[] = {plugInModeGrayScale, plugInModeDuotone, plugInModeRGBColor,
                                             plugInModeCMYKColor, plugInModeLabColor, plugInModeGray16,
                                             plugInModeDuotone16, plugInModeRGB48,   plugInModeCMYK64,
                                             plugInModeLab48};

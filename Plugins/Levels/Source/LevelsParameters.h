// The Levels plug-in's settings: one record, described to the framework by the tables in
// LevelsParameters.cpp. Defaults are InitParameters'; valid ranges are the Ranges table's.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

struct Parameters {
  // The framework's dialog-state header.
  Boolean liveUpdate;    // the preview follows every change, 1; stored nowhere
  int32_t previewMode;   // split preview 0..4, default 1
  Point windowPosition;  // (-1, -1): not placed yet
  Point windowSize;      // (-1, -1)
  Boolean estimateTime;  // 1

  // Four blocks of dark, light and balance: channels 1, 2, 3 (red, green, blue; cyan, magenta,
  // yellow in CMYK; L, a, b in Lab) and luminance. Dark and light in 8-bit steps 0..255 at every
  // depth (light counted down from white), 0; balance 0..255, 128 neutral.
  int32_t redDark;
  int32_t redLight;
  int32_t redBalance;
  int32_t greenDark;
  int32_t greenLight;
  int32_t greenBalance;
  int32_t blueDark;
  int32_t blueLight;
  int32_t blueBalance;
  int32_t luminanceDark;
  int32_t luminanceLight;
  int32_t luminanceBalance;

  int32_t alertThreshold;    // clipping alerts, tenths of a percent 0..999, 10; stored nowhere
  RGBColor blacksAlertColor; // (32768, 32768, 0)
  RGBColor whitesAlertColor; // (32768, 0, 0)
  int32_t histogramChannel;  // histogram popup choice 0..4, 0
  int32_t histogramScale;    // histogram zoom 1..10, 1
  int32_t dropperX;          // picked image column, from the dialog only
  int32_t dropperY;
  int32_t dropperSet;        // 1 once a point was picked
  int32_t dropperShown;      // 1 once a point was picked
  Boolean blacksAlert;       // 0
  Boolean whitesAlert;       // 0

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // modes 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean is8Bit;
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12
  double depthScale;  // host values per 8-bit step: 1 or 32768 / 255
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 216;

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// Whether the pixel path handles the mode: RGB, CMYK and Lab at 8 and 16 bits. It takes three
// colour planes from every pixel, which one-plane images (grey, duotone) do not have.
bool AcceptsImageMode(int32_t imageMode);

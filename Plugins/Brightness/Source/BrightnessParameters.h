// The Brightness plug-in's settings: one record, described to the framework by the tables in
// BrightnessParameters.cpp. Defaults are InitParameters'; valid ranges are the Ranges table's.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;   // split preview 0..4, default 1
  Point windowPosition;  // (-1, -1): not placed yet
  Point windowSize;      // (-1, -1)
  Boolean estimateTime;  // 1
  int32_t tabIndex;      // the first tab view's item, 1
  Boolean liveUpdate;    // the preview follows every change, 1; stored nowhere

  int32_t brightness;     // percent, negative darkens; -100..100, 0
  int32_t offset;         // added to every channel in 8-bit steps; -255..255, 0
  int32_t preserveColors; // percent; 0..100, 100
  int32_t fromColor;      // colour-range start hue 0..255 (128 red, backwards), 0
  int32_t toColor;        // colour-range end hue 0..255, 255
  int32_t softness;       // colour-range edge softness, percent 0..200, 50
  int32_t whites;         // tonal-zone amounts, percent -100..100, 0
  int32_t lights;
  int32_t midtones;
  int32_t darks;
  int32_t blacks;
  int32_t antiPosterize;    // noise on the gain, 0..100, 0
  int32_t histogramChannel; // histogram popup choice 0..4, 0
  int32_t histogramScale;   // histogram zoom 1..10, 1
  int32_t dropperX;         // picked image column, from the dialog only
  int32_t dropperY;
  int32_t dropperSet;       // 1 once a point was picked
  int32_t dropperShown;     // 1 once a point was picked
  RGBColor maskColor;        // paints out-of-range pixels in the preview, (25700, 0, 8224)
  RGBColor whitesAlertColor; // (32768, 0, 0)
  RGBColor blacksAlertColor; // (32768, 32768, 0)
  int32_t gradDirection; // graduated effect direction, degrees -180..180, 0
  int32_t gradMidpoint;  // -100..100, 0
  int32_t gradContrast;  // transition contrast, percent 0..100, 25
  int32_t gradDiffusion; // carried through scripting, registry and files only; 0..100, 0
  Boolean useGraduated;   // 0
  Boolean showDirection;  // preview direction line, 1
  Boolean photoMode;      // 1
  Boolean useColorRange;  // 0
  Boolean maskOutOfRange; // 0
  Boolean whitesAlert;    // 0
  Boolean blacksAlert;    // 0

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // modes 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 16;

// The image-mode flags InitParameters derives from a host image mode.
void SetImageModeFlags(Parameters* params, int32_t imageMode);

// Whether the pixel path handles the mode: grey, duotone, RGB, CMYK and Lab at 8 and 16 bits.
bool AcceptsImageMode(int32_t imageMode);

// The Exposure plug-in's settings: one record, described to the framework by the tables in
// ExposureParameters.cpp. Defaults are InitParameters'; valid ranges are the Ranges table's.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

struct Parameters {
  // The framework's dialog-state header.
  Boolean liveUpdate;    // the preview follows every change, 1; stored nowhere
  int32_t previewMode;   // split preview 0..4, 1
  Point windowPosition;  // (-1, -1): not placed yet
  Point windowSize;      // (-1, -1)
  Boolean estimateTime;  // 1
  int32_t tabIndex;      // the first tab view's item, 1

  int32_t exposure;    // stops x 100 (150 is 1.50 stops), negative darkens; -999..999, 0
  int32_t offset;      // added to luminance in 8-bit steps; -255..255, 0
  int32_t shadowDepth; // black-point shift in 8-bit steps; -100..100, 0
  int32_t saturation;  // percent, 0 keeps the colour differences; -100..100, 0
  int32_t highlights;  // tonal-zone amounts, -100..100, 0
  int32_t lights;
  int32_t midtones;
  int32_t darks;
  int32_t blacks;
  int32_t darkLimit;  // brightness range 0..255: lower end, 0
  int32_t lightLimit; // upper end, 255
  int32_t target;     // brightness of full effect, 0
  int32_t fromColor;  // hue range 0..255 on the swatch circle: start, 0
  int32_t toColor;    // end, 255
  int32_t softness;   // hue-range edge softness, percent 0..200, 50
  RGBColor blacksAlertColor; // (32768, 32768, 0)
  RGBColor whitesAlertColor; // (32768, 0, 0)
  RGBColor maskColor;        // paints out-of-range pixels in the preview, (25700, 0, 8224)
  int32_t antiPosterize;     // noise on the luminance, 0..100, 0
  int32_t histogramChannel;  // histogram popup choice 0..4, 0
  int32_t histogramScale;    // histogram zoom 1..10, 1
  int32_t dropperX;          // picked image column, from the dialog only
  int32_t dropperY;
  int32_t dropperSet;        // 1 once a point was picked
  int32_t dropperShown;      // 1 once a point was picked
  int32_t gradDirection;     // graduated effect direction, degrees -180..180, 0
  int32_t gradMidpoint;      // -100..100, 0
  int32_t gradContrast;      // transition contrast, percent 0..100, 25
  Boolean useGraduated;       // 0
  Boolean showDirection;      // preview direction line, 1
  Boolean photoMode;          // 1
  Boolean preserveDynamics;   // off adds the extra exposure shift, 1
  Boolean blacksAlert;        // 0
  Boolean whitesAlert;        // 0
  Boolean useBrightnessRange; // 0
  Boolean useColorRange;      // 0
  Boolean maskOutOfRange;     // 0

  // From the host's image mode, recomputed at every start; read by the dialog.
  Boolean isGreyLike; // modes 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 41;


// The Contrast plug-in's settings: one record, described to the framework by the tables in
// ContrastParameters.cpp. Defaults are InitParameters'; valid ranges are the Ranges table's.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

struct Parameters {
  Boolean liveUpdate;        // the preview follows every change, 1; stored nowhere
  int32_t saturatedColors;   // strength on fully saturated pixels, percent 0..200, 100
  int32_t unsaturatedColors; // strength on grey pixels, percent 0..200, 100

  // The framework's dialog-state fields.
  Point windowPosition;  // (-1, -1): not placed yet
  Point windowSize;      // (-1, -1)
  int32_t previewMode;   // split preview 0..4, 1
  Boolean estimateTime;  // 1
  int32_t tabIndex;      // the first tab view's item, 1
  int32_t tabIndex2;     // the second tab view's item, 1

  int32_t generalContrast; // on every colour channel, -100..100, 0
  int32_t bwContrast;      // luminance contrast around the pivot, -100..100, 0
  int32_t midtoneWidth;    // midtone band, percent of the half range 0..100, 50
  int32_t shift;           // luminance shift 0..255, 128 = none
  int32_t expandBlack;     // dark-side expansion -100..100, 0
  int32_t expandWhite;     // light-side expansion -100..100, 0
  int32_t warmContrast;    // saturation contrasts by hue, -100..100, 0
  int32_t coldContrast;
  int32_t redContrast;     // also the red channel's contrast
  int32_t greenContrast;   // also the green channel's
  int32_t yellowContrast;  // also the blue channel's
  int32_t darkLimit;       // brightness range 0..255, 0
  int32_t lightLimit;      // 255
  int32_t target;          // pivot while the brightness range is on, 0..255, 128
  int32_t softness;        // colour-range edge softness, percent 0..200, 50
  int32_t fromColor;       // colour-range start hue 0..255 (128 red, backwards), 0
  int32_t toColor;         // colour-range end hue 0..255, 255
  int32_t lights;          // weight of the effect by tonal zone, percent 0..100, 100
  int32_t midtones;
  int32_t darks;
  int32_t antiPosterize;    // noise amount 0..100, 0
  int32_t histogramChannel; // histogram popup choice 0..4, 0
  int32_t histogramScale;   // histogram zoom 1..10, 1
  int32_t dropperX;         // picked preview column, from the dialog only
  int32_t dropperY;
  int32_t dropperSet;       // 1 once a point was picked
  int32_t dropperShown;     // 1 once a point was picked
  RGBColor maskColor;        // paints out-of-range pixels in the preview, (25700, 0, 8224)
  RGBColor whitesAlertColor; // (32768, 0, 0)
  RGBColor blacksAlertColor; // (32768, 32768, 0)
  int32_t gradDirection;     // graduated effect direction, degrees -180..180, 0
  int32_t gradMidpoint;      // -100..100, 0
  int32_t gradContrast;      // transition contrast, percent 0..100, 25
  Boolean useGraduated;       // 0
  Boolean showDirection;      // preview direction line, 1
  Boolean photoMode;          // 1
  Boolean useBrightnessRange; // 0
  Boolean useColorRange;      // 0
  Boolean maskOutOfRange;     // 0
  Boolean whitesAlert;        // 0
  Boolean blacksAlert;        // 0

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // modes 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 116;

// The image-mode flags InitParameters derives from a host image mode.
void SetImageModeFlags(Parameters* params, int32_t imageMode);

// Whether the pixel path handles the mode: grey, duotone, RGB, CMYK and Lab at 8 and 16 bits.
bool AcceptsImageMode(int32_t imageMode);

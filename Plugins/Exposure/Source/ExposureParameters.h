// The Exposure plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/DropperPoint.h"
#include "PluginsCommon/Tonal/ImageModes.h"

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
  DropperPoint dropper;      // picked by the dialog only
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

// Control slots of the shared 256-slot array that the Exposure transformer uses.
namespace slot {
inline constexpr int offset = 4, shadowDepth = 5, target = 6, useBrightnessRange = 8, darkLimit = 9,
                     lightLimit = 10, blacksAlert = 11, whitesAlert = 12, preserveDynamics = 14, exposure = 24,
                     saturation = 25, whitesAlertColor = 26, blacksAlertColor = 27, lights = 31, midtones = 32,
                     darks = 33, highlights = 35, blacks = 36, histogramChannel = 40, histogramScale = 44,
                     antiPosterize = 47, maskOutOfRange = 49, maskColor = 51, useColorRange = 61, fromColor = 63,
                     toColor = 65, softness = 70, gradDirection = 71, showDirection = 72, gradContrast = 73,
                     photoMode = 74, gradMidpoint = 77, useGraduated = 79, liveUpdate = 88, previewMode = 89;
} // namespace slot

// One row per field, in settings-file order: the framework's tables, the clamp ranges, the defaults
// and the dialog's plain controls all follow from these.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(preserveDynamics), .name = "PreserveDyn-", .key = "Expr", .value = 1,
      .store = kFiled | kScripted | kSaved, .saved = 26, .announced = 0, .tag = 3300, .label = "Preserve dynamics",
      .slot = slot::preserveDynamics},
    // The exposure text field holds one integer digit and two decimals.
    {QL_FIELD(exposure), .name = "Exposure----", .key = "ExSt", .min = -999, .max = 999,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 5, .announced = 1, .tag = 1001,
      .label = "Exposure", .slot = slot::exposure,
      .unit = "hundredths of a stop"},
    {QL_FIELD(offset), .name = "Offset------", .key = "OffV", .min = -255, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 2, .tag = 1002, .label = "Offset",
      .slot = slot::offset},
    // A shadow depth below 255 keeps the black-point divisor positive.
    {QL_FIELD(shadowDepth), .name = "ShadowDepth-", .key = "Shad", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 3, .tag = 1003, .label = "Shadow depth",
      .slot = slot::shadowDepth},
    {QL_FIELD(saturation), .name = "Saturation--", .key = "SatP", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 4, .tag = 1000, .label = "Saturation",
      .slot = slot::saturation},
    {QL_FIELD(highlights), .name = "Highlights--", .key = "Whit", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 8, .tag = 1201, .label = "Whites",
      .slot = slot::highlights},
    {QL_FIELD(lights), .name = "Lights------", .key = "Lite", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 5, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones----", .key = "MidT", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 6, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks-------", .key = "Dark", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 7, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(blacks), .name = "Blacks______", .key = "Blak", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 9, .tag = 1205, .label = "Blacks",
      .slot = slot::blacks},
    {QL_FIELD(useBrightnessRange), .name = "UseTarget---", .key = "UTrg", .store = kFiled | kScripted | kSaved,
      .saved = 29, .announced = 10, .tag = 5001, .label = "Limit to a brightness range",
      .slot = slot::useBrightnessRange},
    {QL_FIELD(darkLimit), .name = "DarkLimit---", .key = "DkLm", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 14, .announced = 11,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1350, .label = "Dark limit", .slot = slot::darkLimit},
    {QL_FIELD(lightLimit), .name = "LightLimit--", .key = "LtLm", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 15, .announced = 12,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1351, .label = "Light limit", .slot = slot::lightLimit},
    {QL_FIELD(target), .name = "Target------", .key = "Targ", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 16, .announced = 13,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1353, .label = "Target", .slot = slot::target},
    {QL_FIELD(maskOutOfRange), .name = "Mask--------", .key = "MOOR", .store = kFiled | kSaved, .saved = 31,
      .tag = 3304, .slot = slot::maskOutOfRange},
    {QL_FIELD(useColorRange), .name = "UseColRange-", .key = "Colr", .store = kFiled | kScripted | kSaved,
      .saved = 30, .announced = 17, .tag = 3301, .label = "Limit to a hue range", .slot = slot::useColorRange},
    {QL_FIELD(fromColor), .name = "FromCol-----", .key = "FrCl", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 17, .announced = 15,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1301, .label = "Hue range from", .slot = slot::fromColor},
    {QL_FIELD(toColor), .name = "ToCol-------", .key = "ToCl", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 18, .announced = 16,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1302, .label = "Hue range to", .slot = slot::toColor},
    {QL_FIELD(softness), .name = "SoftCol-----", .key = "Soft", .min = 0, .max = 200, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 19, .announced = 14, .recordedWhile = QL_OFFSET(useColorRange),
      .tag = 1303, .label = "Hue range softness", .slot = slot::softness},
    {QL_FIELD(useGraduated), .name = "useGraduated", .key = "GRDu", .store = kFiled | kScripted | kSaved, .saved = 35,
      .announced = 18, .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(gradDirection), .name = "direction___", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved, .saved = 32, .announced = 19, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1101, .label = "Graduated direction", .slot = slot::gradDirection},
    // Read and recorded, but not announced.
    {QL_FIELD(showDirection), .name = "showDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 36, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3102, .label = "Show the graduated direction",
      .slot = slot::showDirection},
    {QL_FIELD(gradMidpoint), .name = "midpoint____", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 33, .announced = 20, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1102, .label = "Graduated midpoint", .slot = slot::gradMidpoint},
    {QL_FIELD(gradContrast), .name = "contrast____", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 34, .announced = 21, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1103, .label = "Graduated contrast", .slot = slot::gradContrast},
    {QL_FIELD(photoMode), .name = "photoMode___", .key = "GRDp", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 37, .announced = 22, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3103,
      .label = "Graduated photo mode", .slot = slot::photoMode},
    {QL_FIELD(antiPosterize), .name = "antiposteriz", .key = "HsAP", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 20, .announced = 23, .tag = 1401,
      .label = "Anti-posterize", .slot = slot::antiPosterize},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(tabIndex), .key = "Tab2", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 4},
    QL_MASK_COLOR_ROW(25),
    QL_HISTOGRAM_ROWS(21),
    QL_BLACKS_ALERT_ROWS(27, 23, 3201),
    QL_WHITES_ALERT_ROWS(28, 24, 3202),
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 41;

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalModes};

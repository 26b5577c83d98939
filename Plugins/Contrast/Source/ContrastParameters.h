// The Contrast plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/DropperPoint.h"
#include "PluginsCommon/Tonal/ImageModes.h"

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
  DropperPoint dropper;     // picked by the dialog only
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

// Control slots of the shared 256-slot array that the Contrast transformer uses.
namespace slot {
inline constexpr int bwContrast = 5, shift = 6, midtoneWidth = 7, useBrightnessRange = 8, darkLimit = 9,
                     lightLimit = 10, target = 11, warmContrast = 17, coldContrast = 20, expandBlack = 21,
                     greenContrast = 23, yellowContrast = 24, whitesAlert = 25, whitesAlertColor = 26,
                     blacksAlertColor = 27, blacksAlert = 28, lights = 31, midtones = 32, darks = 33,
                     redContrast = 35, maskOutOfRange = 49, maskColor = 51, liveUpdate = 60, useColorRange = 61,
                     fromColor = 63, toColor = 65, softness = 70, antiPosterize = 83, expandWhite = 84,
                     previewMode = 89, generalContrast = 90, saturatedColors = 104, unsaturatedColors = 105,
                     histogramChannel = 110, histogramScale = 114, useGraduated = 124, gradDirection = 125,
                     showDirection = 126, gradContrast = 127, photoMode = 128, gradMidpoint = 131;
} // namespace slot

// One row per field, in settings-file order: the framework's tables, the clamp ranges, the defaults
// and the dialog's plain controls all follow from these.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(generalContrast), .name = "General-----", .key = "GenC", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 2, .tag = 1001, .label = "Contrast",
      .slot = slot::generalContrast},
    {QL_FIELD(bwContrast), .name = "BWContrast--", .key = "BWCo", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 3, .tag = 1002, .label = "Luminance contrast",
      .slot = slot::bwContrast},
    {QL_FIELD(midtoneWidth), .name = "Midtones----", .key = "Pres", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 4, .tag = 1003, .label = "Midtone width",
      .slot = slot::midtoneWidth},
    // Shift and the five colour contrasts are scripted and filed but not kept in the registry:
    // every host session starts them from their defaults.
    {QL_FIELD(shift), .name = "Shift-------", .key = "ShBW", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted, .announced = 5, .tag = 1004, .label = "Shift", .slot = slot::shift},
    {QL_FIELD(expandBlack), .name = "ExpandBlack-", .key = "BlPt", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 6, .tag = 1005, .label = "Expand blacks",
      .slot = slot::expandBlack},
    {QL_FIELD(expandWhite), .name = "ExpandWhite-", .key = "WhPt", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 7, .tag = 1006, .label = "Expand whites",
      .slot = slot::expandWhite},
    {QL_FIELD(useBrightnessRange), .name = "UseRange----", .key = "UTrg", .store = kFiled | kScripted | kSaved,
      .saved = 28, .announced = 13, .tag = 5001, .label = "Limit to a brightness range",
      .slot = slot::useBrightnessRange},
    // The pixel formulas assume limits, target and hues in 0..255 and weights no higher than 100.
    {QL_FIELD(darkLimit), .name = "DarkLimit---", .key = "DkLm", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 11, .announced = 14,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1350, .label = "Dark limit", .slot = slot::darkLimit},
    {QL_FIELD(lightLimit), .name = "LightLimit--", .key = "LtLm", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 12, .announced = 15,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1351, .label = "Light limit", .slot = slot::lightLimit},
    {QL_FIELD(target), .name = "Target------", .key = "Targ", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 13, .announced = 16,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1313, .label = "Target", .slot = slot::target},
    {QL_FIELD(maskOutOfRange), .name = "Mask--------", .key = "MOOR", .store = kFiled | kSaved, .saved = 29,
      .tag = 3304, .slot = slot::maskOutOfRange},
    {QL_FIELD(useColorRange), .name = "UseColRange-", .key = "Colr", .store = kFiled | kScripted | kSaved,
      .saved = 30, .announced = 17, .tag = 3301, .label = "Limit to a hue range", .slot = slot::useColorRange},
    {QL_FIELD(fromColor), .name = "FromCol-----", .key = "FrCl", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 14, .announced = 18,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1301, .label = "Hue range from", .slot = slot::fromColor},
    {QL_FIELD(toColor), .name = "ToCol-------", .key = "ToCl", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 15, .announced = 19,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1302, .label = "Hue range to", .slot = slot::toColor},
    {QL_FIELD(softness), .name = "SoftCol-----", .key = "Soft", .min = 0, .max = 200, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 16, .announced = 20, .recordedWhile = QL_OFFSET(useColorRange),
      .tag = 1303, .label = "Hue range softness", .slot = slot::softness},
    {QL_FIELD(lights), .name = "Lights------", .key = "Lite", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 17, .announced = 21, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "MidtonesRang", .key = "MidT", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 18, .announced = 22, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks-------", .key = "Dark", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 19, .announced = 23, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(saturatedColors), .name = "SaturatedCol", .key = "SatC", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 23, .announced = 0, .tag = 1206, .label = "Saturated colours",
      .slot = slot::saturatedColors},
    {QL_FIELD(unsaturatedColors), .name = "UnsaturatedC", .key = "UnSC", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 24, .announced = 1, .tag = 1207, .label = "Unsaturated colours",
      .slot = slot::unsaturatedColors},
    {QL_FIELD(warmContrast), .name = "warmContrast", .key = "WrmC", .min = -100, .max = 100,
      .store = kFiled | kScripted, .announced = 8, .tag = 1008, .label = "Warm colours", .slot = slot::warmContrast},
    {QL_FIELD(coldContrast), .name = "coldContrast", .key = "CldC", .min = -100, .max = 100,
      .store = kFiled | kScripted, .announced = 9, .tag = 1009, .label = "Cold colours", .slot = slot::coldContrast},
    {QL_FIELD(redContrast), .name = "redContrast-", .key = "RedC", .min = -100, .max = 100,
      .store = kFiled | kScripted, .announced = 10, .tag = 1010, .label = "Red", .slot = slot::redContrast},
    // These two cross on purpose: the green field is scripted under YelC and the yellow field
    // under GrnC, and recorded descriptors read back into the same fields.
    {QL_FIELD(greenContrast), .name = "greenContras", .key = "YelC", .min = -100, .max = 100,
      .store = kFiled | kScripted, .announced = 11, .tag = 1011, .label = "Green", .slot = slot::greenContrast},
    {QL_FIELD(yellowContrast), .name = "yellowContra", .key = "GrnC", .min = -100, .max = 100,
      .store = kFiled | kScripted, .announced = 12, .tag = 1012, .label = "Yellow", .slot = slot::yellowContrast},
    {QL_FIELD(useGraduated), .name = "useGraduated", .key = "GRDu", .store = kFiled | kScripted | kSaved, .saved = 36,
      .announced = 24, .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(gradDirection), .name = "direction---", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved, .saved = 33, .announced = 25, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1101, .label = "Graduated direction", .slot = slot::gradDirection},
    // Recorded without being announced, as the host has always been told.
    {QL_FIELD(showDirection), .name = "showDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 37, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3102, .label = "Show the graduated direction",
      .slot = slot::showDirection},
    {QL_FIELD(gradMidpoint), .name = "midpoint----", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 34, .announced = 26, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1102, .label = "Graduated midpoint", .slot = slot::gradMidpoint},
    {QL_FIELD(gradContrast), .name = "contrast----", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 35, .announced = 27, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1103, .label = "Graduated contrast", .slot = slot::gradContrast},
    {QL_FIELD(photoMode), .name = "photographic", .key = "GRDp", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 38, .announced = 29, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3103,
      .label = "Graduated photo mode", .slot = slot::photoMode},
    {QL_FIELD(antiPosterize), .name = "antiposteriz", .key = "HsAP", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 20, .announced = 30, .tag = 1401,
      .label = "Anti-posterize", .slot = slot::antiPosterize},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(tabIndex), .key = "Tab1", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(tabIndex2), .key = "Tab2", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 5},
    QL_HISTOGRAM_ROWS(21),
    QL_MASK_COLOR_ROW(25),
    QL_WHITES_ALERT_ROWS(32, 27, 3201),
    QL_BLACKS_ALERT_ROWS(31, 26, 3202),
    // Announced though it names no field, as the host has always been told.
    {.key = "GRDd", .store = kAnnouncedOnly, .announced = 28},
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 116;

// The image-mode flags InitParameters derives from a host image mode.
void SetImageModeFlags(Parameters* params, int32_t imageMode);

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalModes};

// The Brightness plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/DropperPoint.h"
#include "PluginsCommon/Tonal/ImageModes.h"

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
  DropperPoint dropper;     // picked by the dialog only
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

// Control slots of the shared 256-slot array that the Brightness transformer uses.
namespace slot {
inline constexpr int brightness = 0, preserveColors = 1, offset = 3, blacksAlert = 11, whitesAlert = 12,
                     histogramChannel = 13, histogramScale = 14, antiPosterize = 17, whitesAlertColor = 26,
                     blacksAlertColor = 27, lights = 31, midtones = 32, darks = 33, whites = 35, blacks = 36,
                     maskOutOfRange = 49, maskColor = 51, useColorRange = 61, fromColor = 63, toColor = 65,
                     softness = 70, gradDirection = 71, showDirection = 72, gradContrast = 73, photoMode = 74,
                     gradMidpoint = 77, useGraduated = 79, liveUpdate = 88, previewMode = 89;
} // namespace slot

// One row per field, in settings-file order: the framework's tables, the clamp ranges, the defaults
// and the dialog's plain controls all follow from these.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(brightness), .name = "Brightness__", .key = "BrtP", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 0, .tag = 1001, .label = "Brightness",
      .slot = slot::brightness},
    {QL_FIELD(offset), .name = "Offset______", .key = "BrtO", .min = -255, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 1, .tag = 1002, .label = "Offset",
      .slot = slot::offset},
    {QL_FIELD(preserveColors), .name = "PreserveColo", .key = "Pres", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 2, .tag = 1003, .label = "Preserve colours",
      .slot = slot::preserveColors},
    {QL_FIELD(whites), .name = "Whites______", .key = "Whit", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 6, .tag = 1201, .label = "Whites",
      .slot = slot::whites},
    {QL_FIELD(lights), .name = "Lights______", .key = "Lite", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 3, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones____", .key = "MidT", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 4, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks_______", .key = "Dark", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 5, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(blacks), .name = "Blacks______", .key = "Blak", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 7, .tag = 1205, .label = "Blacks",
      .slot = slot::blacks},
    {QL_FIELD(useColorRange), .name = "UseColorrang", .key = "Colr", .store = kFiled | kScripted | kSaved,
      .saved = 23, .announced = 8, .tag = 3301, .label = "Limit to a hue range", .slot = slot::useColorRange},
    {QL_FIELD(fromColor), .name = "FromColor___", .key = "FrCl", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 8, .announced = 9,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1301, .label = "Hue range from", .slot = slot::fromColor},
    {QL_FIELD(toColor), .name = "ToColor_____", .key = "ToCl", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 9, .announced = 10,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1302, .label = "Hue range to", .slot = slot::toColor},
    {QL_FIELD(maskOutOfRange), .name = "MaskUnchange", .key = "MOOR", .store = kFiled | kSaved, .saved = 22,
      .tag = 3304, .slot = slot::maskOutOfRange},
    {QL_FIELD(useGraduated), .name = "GraduatedEff", .key = "GRDu", .store = kFiled | kScripted | kSaved, .saved = 30,
      .announced = 11, .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(gradDirection), .name = "Direction___", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved, .saved = 26, .announced = 12, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1101, .label = "Graduated direction", .slot = slot::gradDirection},
    {QL_FIELD(showDirection), .name = "ShowDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 31, .announced = 13, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3102,
      .label = "Show the graduated direction", .slot = slot::showDirection},
    {QL_FIELD(gradMidpoint), .name = "Midpoint____", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 27, .announced = 14, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1102, .label = "Graduated midpoint", .slot = slot::gradMidpoint},
    {QL_FIELD(gradContrast), .name = "Contrast____", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 28, .announced = 15, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1103, .label = "Graduated contrast", .slot = slot::gradContrast},
    {QL_FIELD(gradDiffusion), .name = "Diffusion___", .key = "GRDd", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 29, .announced = 16,
      .label = "Diffusion (not used)"},
    {QL_FIELD(photoMode), .name = "Photomode___", .key = "GRDp", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 32, .announced = 17, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3103,
      .label = "Graduated photo mode", .slot = slot::photoMode},
    {QL_FIELD(antiPosterize), .name = "antiposteriz", .key = "HsAP", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 16, .announced = 18, .tag = 1401,
      .label = "Anti-posterize", .slot = slot::antiPosterize},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(tabIndex), .key = "Tab2", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    {QL_FIELD(softness), .key = "Soft", .min = 0, .max = 200, .value = 50, .store = kSaved, .saved = 10,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1303, .slot = slot::softness},
    QL_HISTOGRAM_ROWS(17),
    QL_MASK_COLOR_ROW(19),
    QL_WHITES_ALERT_ROWS(25, 21, 3201),
    QL_BLACKS_ALERT_ROWS(24, 20, 3202),
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 16;

// The image-mode flags InitParameters derives from a host image mode.
void SetImageModeFlags(Parameters* params, int32_t imageMode);

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalModes};

// The Huemend plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/DropperPoint.h"
#include "PluginsCommon/Tonal/ImageModes.h"

// The rows below reach these fields through QL_FIELD, and their order, not the order here, is the
// settings-file order. A new setting that the transformer needs takes a field here, a free number
// in `slot` and a row. The record's size is handed to the framework in kPluginTraits.
struct Parameters {
  // The framework's dialog-state header.
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  int32_t previewMode;  // split preview 0..4, 1
  Boolean estimateTime; // 1
  // Its row has a default and a slot but no key and no store flags, which is why a new record
  // starts with it switched on.
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere
  // The row allows 0..3 and stores it as dialog state. It has no slot, so it doesn't reach the
  // transformer.
  int32_t tabIndex;     // the first tab view's item, 1

  // The rows of the three adjustments and the two weights after them carry no `.announced` number;
  // that numbering starts at 0 with cyanRed.
  int32_t cyanAdjust;        // pushes green and blue, -100..100, 0
  int32_t magentaAdjust;     // pushes red and blue
  int32_t yellowAdjust;      // pushes red and green
  // With the defaults, 100 here and 0 for greys, a fully saturated colour takes the whole
  // correction while a neutral grey takes none. Raising the second weight lets the correction tint
  // greys too.
  int32_t saturatedWeight;   // the correction's share on fully saturated colours, percent, 100
  int32_t unsaturatedWeight; // on greys, 0
  // The three balances have rows, slots and ranges of their own and don't replace the adjustments
  // above, though their names are alike.
  int32_t cyanRed;           // balances pushing one channel each, -100..100, 0
  int32_t magentaGreen;
  int32_t yellowBlue;
  // In degrees, unlike the hue range below, where the circle is 0..255 and one step is about 1.4
  // degrees. The ends -180 and 180 are the same half turn.
  int32_t shiftSpectrum; // hue shift in degrees, -180..180, 0
  int32_t brighten;      // luma at constant chroma, -100..100, 0
  int32_t saturate;      // -100..100, 0
  // Both limits are held as 0..255 whatever the image's depth, including the 16-bit modes. The
  // defaults 0 and 255 span the full range.
  int32_t darkLimit;     // brightness range 0..255: lower end, 0
  int32_t lightLimit;    // upper end, 255
  // The default is the middle of the 0..255 scale. Its row, like those of the two limits, is
  // marked kShownByRule.
  int32_t target;        // 128
  // Announced as 15, although its row stands before that of useColorRange, which is 14. The
  // announced numbers don't follow row order, so moving a row is no reason to renumber it.
  int32_t softness;      // 0
  // The rows of both hue ends have kNoTextField, unlike the other ranged settings. The defaults 0
  // and 255 take in the whole circle.
  int32_t fromColor;     // hue range 0..255 on the swatch circle: 0
  int32_t toColor;       // 255
  // Sixteen-bit components: 25700 is 100 * 257 and 8224 is 32 * 257, so the colour is (100, 0, 32)
  // at 8 bits. The row has no key and no store flags, so each new record gets this value from
  // param_rows::kMaskColor.
  RGBColor maskColor;    // unselected pixels in the preview, (25700, 0, 8224); kept by no table
  // Runs to 200, twice the span of the brightness range's softness, so the two values can't be
  // exchanged without rescaling.
  int32_t softnessColor; // hue-range ramps, 0..200, 50
  // The three weights default to 100 in their rows. A record that is merely zeroed would hold 0
  // percent for every tone.
  int32_t lights;        // tone weights in percent, 100
  int32_t midtones;
  int32_t darks;
  int32_t antiPosterize;    // dither, 0
  // No row written out below uses the saved numbers 27 or 28, and QL_HISTOGRAM_ROWS is given 27. A
  // new row's saved number should keep clear of both.
  int32_t histogramChannel; // histogram popup 0..4, 0
  int32_t histogramScale;   // histogram zoom 1..10, 1
  // Has no number in `slot`, so the picked point doesn't travel to the transformer with the
  // control values.
  DropperPoint dropper;     // picked by the dialog only
  // This row and those of showDirection, gradMidpoint, gradContrast and photoMode name
  // useGraduated in `.recordedWhile`, so the five are recorded only while the graduated effect is
  // on.
  int32_t gradDirection;    // graduated effect, degrees -180..180, 0
  int32_t gradMidpoint;     // -100..100, 0
  int32_t gradContrast;     // percent, 25
  // The switch the five graduated settings depend on. Its own row has no `.recordedWhile`, so its
  // state is recorded even when it is off.
  Boolean useGraduated;     // 0
  Boolean showDirection;    // 1
  // Belongs to the graduated effect and is filed as "PhotoMode---". The similar file name
  // "PhotoModeAll" is midtoneEmphasis, so the two are easily confused when a settings file is
  // read.
  Boolean photoMode;        // 1
  // Its row lacks kScripted and has no announced number or label: the choice is kept in settings
  // files and saved values but isn't scripted.
  Boolean maskOutOfRange;   // 0
  Boolean midtoneEmphasis;  // the correction fades towards black and white, 1
  // Off by default, as is useColorRange. The limits and hue ends are fields of their own, so they
  // keep their values while the switches are off.
  Boolean useBrightnessRange; // 0
  Boolean useColorRange;      // 0

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // modes 1, 8, 9, 10, 12, 15 (Lab included)
  // Together with isCMYK this covers the modes in kAcceptedModes, so an image the filter agrees to
  // run on sets one of the two.
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  // Modes 9 and 12 count as isGreyLike too, so a test that must tell Lab from grey has to look at
  // this flag as well.
  Boolean isLab;      // 9, 12
};

// Control slots of the shared 256-slot array that the Huemend transformer uses.
namespace slot {
// The numbers index one shared array, so no two may be equal and each must stay below 256; the
// highest here is 133. Rows tie a field to its number through `.slot`, and the transformer reads
// by the same number, so changing one here moves both sides together. Window fields, tabIndex,
// dropper and the image-mode flags have none.
inline constexpr int cyanAdjust = 0, magentaAdjust = 1, yellowAdjust = 2, saturate = 5, darkLimit = 9,
                     lightLimit = 10, target = 11, softness = 12, fromColor = 14, toColor = 16, shiftSpectrum = 18,
                     useBrightnessRange = 21, brighten = 24, cyanRed = 25, magentaGreen = 26, yellowBlue = 27,
                     saturatedWeight = 38, unsaturatedWeight = 39, maskOutOfRange = 49, maskColor = 51,
                     midtoneEmphasis = 52, histogramChannel = 60, useColorRange = 61, histogramScale = 64,
                     antiPosterize = 67, softnessColor = 69, gradDirection = 71, showDirection = 72,
                     gradContrast = 73, photoMode = 74, gradMidpoint = 77, useGraduated = 79, liveUpdate = 88,
                     previewMode = 89, lights = 131, midtones = 132, darks = 133;
} // namespace slot

// One row per field, in settings-file order.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(cyanAdjust), .name = "CyanAdjustme", .key = "ReCy", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 5, .tag = 1002, .label = "Cyan", .slot = slot::cyanAdjust},
    {QL_FIELD(magentaAdjust), .name = "MagentaAdjus", .key = "GrMa", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 6, .tag = 1000, .label = "Magenta", .slot = slot::magentaAdjust},
    {QL_FIELD(yellowAdjust), .name = "YellowAdjust", .key = "BlYe", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 7, .tag = 1006, .label = "Yellow", .slot = slot::yellowAdjust},
    {QL_FIELD(saturatedWeight), .name = "TSSaturated-", .key = "Satu", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 8, .tag = 1206, .label = "Saturated colours",
      .slot = slot::saturatedWeight},
    {QL_FIELD(unsaturatedWeight), .name = "TSUnsaturate", .key = "Unsa", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 9, .tag = 1207, .label = "Unsaturated colours",
      .slot = slot::unsaturatedWeight},
    {QL_FIELD(cyanRed), .name = "CyanRed-----", .key = "CyRe", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 0, .tag = 1001, .label = "Cyan - red",
      .slot = slot::cyanRed},
    {QL_FIELD(magentaGreen), .name = "MagentaGreen", .key = "MgGr", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 1, .tag = 1003, .label = "Magenta - green",
      .slot = slot::magentaGreen},
    {QL_FIELD(yellowBlue), .name = "YellowBlue--", .key = "YeBl", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 2, .tag = 1005, .label = "Yellow - blue",
      .slot = slot::yellowBlue},
    {QL_FIELD(shiftSpectrum), .name = "ShiftSpectru", .key = "ShSp", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 3, .tag = 1007, .label = "Hue shift",
      .slot = slot::shiftSpectrum},
    {QL_FIELD(midtoneEmphasis), .name = "PhotoModeAll", .key = "Phot", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 32, .announced = 4, .tag = 5301, .label = "Fade towards black and white", .slot = slot::midtoneEmphasis},
    {QL_FIELD(brighten), .name = "Brighten----", .key = "Brtt", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 5, .tag = 1008, .label = "Brighten",
      .slot = slot::brighten},
    {QL_FIELD(saturate), .name = "Saturate----", .key = "Satt", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 6, .tag = 1009, .label = "Saturate",
      .slot = slot::saturate},
    {QL_FIELD(lights), .name = "Lights______", .key = "Lite", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 23, .announced = 7, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones____", .key = "MidT", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 24, .announced = 8, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks_______", .key = "Dark", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 25, .announced = 9, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(useBrightnessRange), .name = "UseBrightnes", .key = "UseB", .store = kFiled | kScripted | kSaved,
      .saved = 29, .announced = 10, .tag = 5001, .label = "Limit to a brightness range",
      .slot = slot::useBrightnessRange},
    {QL_FIELD(darkLimit), .name = "DarkLimit---", .key = "DkLm", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 16, .announced = 11, .tag = 1350,
      .label = "Dark limit", .slot = slot::darkLimit},
    {QL_FIELD(lightLimit), .name = "LightLimit--", .key = "LtLm", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 17, .announced = 12, .tag = 1351,
      .label = "Light limit", .slot = slot::lightLimit},
    {QL_FIELD(target), .name = "Target------", .key = "Targ", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 18, .announced = 13, .tag = 1313,
      .label = "Target", .slot = slot::target},
    {QL_FIELD(softness), .name = "Softness----", .key = "Soft", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 19, .announced = 15, .tag = 1352,
      .label = "Brightness range softness", .slot = slot::softness},
    {QL_FIELD(useColorRange), .name = "UseColorrang", .key = "ColU", .store = kFiled | kScripted | kSaved,
      .saved = 30, .announced = 14, .tag = 3301, .label = "Limit to a hue range", .slot = slot::useColorRange},
    {QL_FIELD(fromColor), .name = "From--------", .key = "FrCl", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 20, .announced = 16, .tag = 1301,
      .label = "Hue range from", .slot = slot::fromColor},
    {QL_FIELD(toColor), .name = "UpTo--------", .key = "ToCl", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 21, .announced = 17, .tag = 1302,
      .label = "Hue range to", .slot = slot::toColor},
    {QL_FIELD(softnessColor), .name = "SoftnessColo", .key = "SofC", .min = 0, .max = 200, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 22, .announced = 18, .tag = 1303, .label = "Hue range softness",
      .slot = slot::softnessColor},
    {QL_FIELD(maskOutOfRange), .name = "Mask--------", .key = "MOOR", .store = kFiled | kSaved, .saved = 31,
      .tag = 3304, .slot = slot::maskOutOfRange},
    {QL_FIELD(useGraduated), .name = "UseGraduated", .key = "GRDu", .store = kFiled | kScripted | kSaved,
      .saved = 36, .announced = 19, .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(gradDirection), .name = "Direction---", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved, .saved = 33, .announced = 20, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1101, .label = "Graduated direction", .slot = slot::gradDirection},
    {QL_FIELD(showDirection), .name = "ShowDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 37, .announced = 21, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3102,
      .label = "Show the graduated direction", .slot = slot::showDirection},
    {QL_FIELD(gradMidpoint), .name = "Midpoint----", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 34, .announced = 22, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1102, .label = "Graduated midpoint", .slot = slot::gradMidpoint},
    {QL_FIELD(gradContrast), .name = "GradientCont", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 35, .announced = 23, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1103, .label = "Graduated contrast", .slot = slot::gradContrast},
    {QL_FIELD(photoMode), .name = "PhotoMode---", .key = "GRDp", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 38, .announced = 24, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3103,
      .label = "Graduated photo mode", .slot = slot::photoMode},
    {QL_FIELD(antiPosterize), .name = "antiposteriz", .key = "HsAP", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 26, .announced = 25, .tag = 1401,
      .label = "Anti-posterize", .slot = slot::antiPosterize},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(tabIndex), .key = "Tab2", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 4},
    QL_HISTOGRAM_ROWS(27),
    // Kept by no table: every new record starts with it.
    {QL_FIELD(maskColor), .color = param_rows::kMaskColor, .slot = slot::maskColor},
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 66;

// RGB and CMYK at 8 and 16 bits: the pixel path reads three colour samples a pixel. Lab is refused:
// its planes would be taken as colours, so a correction would colour its greys.
inline constexpr char kFilterName[] = "Huemend";
// Passed with kFilterName as template arguments to the FilterCanRun check. Both are named arrays
// because a string literal can't be a template argument. Adding a mode here lets its images
// through to the pixel path, which must then find three colour samples in each pixel.
inline constexpr int32_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeRGB48,
                                             plugInModeCMYK64};

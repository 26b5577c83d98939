// The Saturation plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/DropperPoint.h"
#include "PluginsCommon/Tonal/ImageModes.h"

// kParameterRows refers to these settings by name and gives their range, default, key and slot, so
// the numbers in the comments here have to match the rows. A row that omits .value has the default
// 0, as softness does.
struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  // Its row has a slot but no key and no store, so it reaches the transformer without being kept.
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere
  int32_t tabIndex;     // the first tab view's item, 1

  // The pass turns this into a gain on the distance from luma: (100 + v) / 100 up to 0 and (100 +
  // 2v) / 100 above it. So -100 gives 0, which is grey, 0 gives 1, which is no change, and the
  // default 50 gives 2.
  int32_t saturate;        // -100..100, 50
  // The value is also the position of its enumerator in kSaturationModeValues, so 2 is written as
  // ShM3. It picks the weight of the change at a pixel: 0 favours weak chroma, 1 strong chroma, 2
  // follows luma and 3 applies it in full.
  int32_t saturationMode;  // weighting 0..3 (ShM1..ShM4), 2
  // The pass scales it to 1 + 0.25 v, so 0 gives 1 and 100 gives 26. Mode 0 fades out up to that
  // chroma, while mode 1 starts from 25 minus it, which runs from 24 down to -1.
  int32_t chromaThreshold; // modes 0 and 1 only, 0..100, 0
  int32_t softness;        // brightness-range ramps in percent, 0
  // The limits and the target stay in 8-bit units for either depth: the pass multiplies them by
  // the depth scale before comparing them with the source luma.
  int32_t darkLimit;       // brightness range 0..255: lower end, 0
  int32_t lightLimit;      // upper end, 255
  int32_t target;          // 128
  // Divided by 200 for the hue band, so the default 50 becomes 0.25 and 200 becomes 1.
  int32_t softColor;       // hue-range ramps, 0..200, 50
  // The rows limit the two ends one by one and do not put them in order, so code that reads them
  // has to expect a start above the end.
  int32_t fromColor;       // hue range 0..255 on the swatch circle: 0
  int32_t toColor;         // 255
  RGBColor maskColor;      // out-of-range pixels in the preview, (25700, 0, 16705)
  // The seven amounts become fractions from -1 to 1 and are shared out by hue, two neighbours at a
  // time. They act only while useColorRange is off. Their rows hold the consecutive tags 1003 to
  // 1009, magenta first, and the dialog's reset counts up from the first, so a gap there would
  // make it miss a slider.
  int32_t magenta;         // per-hue amounts in percent, -100..100, 0
  int32_t red;
  int32_t orange;
  int32_t yellow;
  int32_t green;
  int32_t cyan;
  int32_t blue;
  // These five go to tonal::FiveZoneWeight by position, brightest first, after the pixel loop has
  // run, so their order in that call matters. The row of highlights is labelled Whites.
  int32_t highlights; // tone weights in percent, 100
  int32_t lights;
  int32_t midtones;
  int32_t darks;
  int32_t blacks;
  int32_t histogramChannel; // histogram popup 0..4, 0
  int32_t histogramScale;   // histogram zoom 1..10, 1
  DropperPoint dropper;     // picked by the dialog only
  int32_t gradDirection;    // graduated effect, degrees -180..180, 0
  int32_t gradMidpoint;     // -100..100, 0
  int32_t gradContrast;     // percent, 25
  int32_t errorDiffusion;   // carried, read by nothing, 0
  // The rows of the other graduated settings name this field in recordedWhile, so they depend on
  // it for recording. The pixel loop reads none of them; they go to the shared framing step.
  Boolean useGraduated;     // 0
  Boolean showDirection;    // 1
  Boolean photographic;     // 1
  // Gates the recording of darkLimit, lightLimit, target and softness, and in the pass the test of
  // the source luma against them. Pixels outside keep the source unless the mask is shown.
  Boolean useBrightnessRange; // 0
  // Besides limiting the change to a band of hues, this switches off the per-hue amounts and
  // enhanceColor: the pass skips both while it is set, whatever their values.
  Boolean useColorRange;      // 0
  // Takes effect in the preview only; in the apply pass, pixels out of range keep their source
  // values. Its row lacks kScripted, unlike those of the two range switches.
  Boolean maskOutOfRange;     // 0
  // Does nothing while the per-hue amounts are all 0, because they are what scales the push.
  Boolean enhanceColor;       // the per-hue amounts also push the channels, 0

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // modes 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  // Modes 9 and 12 are in the list of isGreyLike too, so Lab sets both flags. A test for real
  // greys has to look at this one as well.
  Boolean isLab;      // 9, 12
};

// Control slots of the shared 256-slot array that the Saturation transformer uses.
namespace slot {
// A row's .slot gives its place here, and the pixel loop reads the slot instead of the record. The
// numbers have to be distinct and below 256. The rows of errorDiffusion, tabIndex and maskColor
// have none; the mask colour is taken straight from the record when the tile data is made.
inline constexpr int saturate = 0, chromaThreshold = 1, saturationMode = 2, useBrightnessRange = 8, darkLimit = 9,
                     lightLimit = 10, target = 11, softness = 12, magenta = 13, red = 14, orange = 15, yellow = 16,
                     green = 17, cyan = 18, blue = 19, lights = 31, midtones = 32, darks = 33, highlights = 35,
                     blacks = 36, histogramChannel = 40, histogramScale = 41, maskOutOfRange = 49,
                     useColorRange = 61, fromColor = 63, toColor = 65, softColor = 70, liveUpdate = 88,
                     previewMode = 89, enhanceColor = 109, useGraduated = 124, gradDirection = 125,
                     showDirection = 126, gradContrast = 127, photographic = 128, gradMidpoint = 131;
} // namespace slot

// The enumeration of the saturation mode, as descriptors carry it.
inline constexpr char kSaturationModeType[] = "ShMt";
inline constexpr char kSaturationModeValues[] = "ShM1 ShM2 ShM3 ShM4";

// The components are 16 bits wide: 25700 is 100 x 257 and 16705 is 65 x 257, which makes the same
// colour (100, 0, 65) in 8-bit terms.
inline constexpr RGBColor kSaturationMaskColor{25700, 0, 16705};

// One row per field, in settings-file order.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(enhanceColor), .name = "EnhanceColor", .key = "EnhC", .store = kFiled | kScripted | kSaved,
      .saved = 33, .announced = 0, .tag = 903, .label = "Enhance colours", .slot = slot::enhanceColor},
    {QL_FIELD(saturate), .name = "Saturate----", .key = "SatP", .min = -100, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 1, .tag = 1002, .label = "Saturation",
      .slot = slot::saturate},
    // A stored mode outside the four would index the enumerators' table.
    {QL_FIELD(saturationMode), .name = "SaturationMo", .key = "SatM", .enumType = "ShMt", .min = 0, .max = 3,
      .value = 2, .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 6, .announced = 2, .tag = 902,
      .label = "Saturation mode", .enumValues = kSaturationModeValues, .slot = slot::saturationMode,
      .enumMeanings = "Weak colours|Strong colours|By brightness|All colours"},
    {QL_FIELD(chromaThreshold), .name = "ChromaThresh", .key = "SatT", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 3, .tag = 1001, .label = "Chroma threshold",
      .slot = slot::chromaThreshold},
    {QL_FIELD(magenta), .name = "Magenta-----", .key = "ColM", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 4, .tag = 1003, .label = "Magenta",
      .slot = slot::magenta},
    {QL_FIELD(red), .name = "Red---------", .key = "ColR", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 5, .tag = 1004, .label = "Red",
      .slot = slot::red},
    {QL_FIELD(orange), .name = "Orange------", .key = "ColO", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 6, .tag = 1005, .label = "Orange",
      .slot = slot::orange},
    {QL_FIELD(yellow), .name = "Yellow------", .key = "ColY", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 7, .tag = 1006, .label = "Yellow",
      .slot = slot::yellow},
    // Read and recorded, but not announced.
    {QL_FIELD(green), .name = "Green-------", .key = "ColG", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 12, .tag = 1007, .label = "Green", .slot = slot::green},
    {QL_FIELD(cyan), .name = "Cyan--------", .key = "ColC", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 8, .tag = 1008, .label = "Cyan",
      .slot = slot::cyan},
    {QL_FIELD(blue), .name = "Blue--------", .key = "ColB", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 9, .tag = 1009, .label = "Blue",
      .slot = slot::blue},
    {QL_FIELD(useBrightnessRange), .name = "UseRange----", .key = "UTrg", .store = kFiled | kScripted | kSaved,
      .saved = 30, .announced = 10, .tag = 5001, .label = "Limit to a brightness range",
      .slot = slot::useBrightnessRange},
    {QL_FIELD(darkLimit), .name = "DarkLimit---", .key = "DkLm", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 16, .announced = 11,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1350, .label = "Dark limit", .slot = slot::darkLimit},
    {QL_FIELD(lightLimit), .name = "LightLimit--", .key = "LtLm", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 17, .announced = 12,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1351, .label = "Light limit", .slot = slot::lightLimit},
    {QL_FIELD(target), .name = "Target------", .key = "Targ", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 18, .announced = 13,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1353, .label = "Target", .slot = slot::target},
    {QL_FIELD(softness), .name = "Softness----", .key = "SftP", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 14,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1352, .label = "Brightness range softness",
      .slot = slot::softness},
    {QL_FIELD(maskOutOfRange), .name = "Mask--------", .key = "MOOR", .store = kFiled | kSaved, .saved = 31,
      .tag = 3304, .slot = slot::maskOutOfRange},
    {QL_FIELD(useColorRange), .name = "UseColRange-", .key = "Colr", .store = kFiled | kScripted | kSaved,
      .saved = 32, .announced = 15, .tag = 3301, .label = "Limit to a hue range", .slot = slot::useColorRange},
    {QL_FIELD(fromColor), .name = "FromCol-----", .key = "FrCl", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 19, .announced = 16,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1301, .label = "Hue range from", .slot = slot::fromColor},
    {QL_FIELD(toColor), .name = "ToCol-------", .key = "ToCl", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 20, .announced = 17,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1302, .label = "Hue range to", .slot = slot::toColor},
    {QL_FIELD(softColor), .name = "SoftCol-----", .key = "Soft", .min = 0, .max = 200, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 21, .announced = 18, .recordedWhile = QL_OFFSET(useColorRange),
      .tag = 1303, .label = "Hue range softness", .slot = slot::softColor},
    {QL_FIELD(highlights), .name = "Highlights--", .key = "Whit", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 25, .announced = 19, .tag = 1201, .label = "Whites",
      .slot = slot::highlights},
    {QL_FIELD(lights), .name = "Lights------", .key = "Lite", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 22, .announced = 20, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones----", .key = "MidT", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 23, .announced = 21, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks-------", .key = "Dark", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 24, .announced = 22, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(blacks), .name = "Blacks------", .key = "Blak", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 26, .announced = 23, .tag = 1205, .label = "Blacks",
      .slot = slot::blacks},
    {QL_FIELD(useGraduated), .name = "GraduatedEff", .key = "GRDu", .store = kFiled | kScripted | kSaved,
      .saved = 38, .announced = 24, .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(gradDirection), .name = "Direction---", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved, .saved = 34, .announced = 25, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1101, .label = "Graduated direction", .slot = slot::gradDirection},
    // Read and recorded, but not announced.
    {QL_FIELD(showDirection), .name = "ShowDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 39, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3102, .label = "Show the graduated direction",
      .slot = slot::showDirection},
    {QL_FIELD(gradMidpoint), .name = "Midpoint----", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 35, .announced = 26, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1102, .label = "Graduated midpoint", .slot = slot::gradMidpoint},
    {QL_FIELD(gradContrast), .name = "Contrast----", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 36, .announced = 27, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1103, .label = "Graduated contrast", .slot = slot::gradContrast},
    {QL_FIELD(errorDiffusion), .name = "ErrorDiffusi", .key = "GRDd", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 37, .announced = 28, .recordedWhile = QL_OFFSET(useGraduated),
      .label = "Graduated error diffusion"},
    {QL_FIELD(photographic), .name = "Photographic", .key = "GRDp", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 40, .announced = 29, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3103,
      .label = "Graduated photo mode", .slot = slot::photographic},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(tabIndex), .key = "Tab2", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 4},
    QL_HISTOGRAM_ROWS(27),
    {QL_FIELD(maskColor), .key = "Mask", .color = kSaturationMaskColor, .store = kSaved, .saved = 29},
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 42;

// RGB and CMYK at 8 and 16 bits: the pixel path reads three colour samples a pixel. Lab is refused:
// its planes would be taken as colours, and the defaults would shift its greys' hues.
inline constexpr char kFilterName[] = "Saturation";
// These are the modes 3, 4, 11 and 13, the ones listed for isRGB and isCMYK. For CMYK the pixel
// loop changes the first three planes and copies K from the source.
inline constexpr int32_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeRGB48,
                                             plugInModeCMYK64};

// The Umbrafix plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/DropperPoint.h"
#include "PluginsCommon/Tonal/ImageModes.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  int32_t tabIndex;     // the first tab view's item, 1
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  int32_t adjustBlacks;       // percent, positive darkens the dark tones; -100..100, 0
  int32_t grayInclude;        // how far up the tones the correction reaches, 25
  int32_t colorInclude;       // how far saturated pixels take part, 25
  int32_t fromBrightness;     // brightness range 0..255: start, 0
  int32_t toBrightness;       // end, 255
  int32_t brightnessSoftness; // percent, 50
  int32_t fromColor;          // hue range on the 1024-step circle: start, 0
  int32_t toColor;            // end, 1023
  int32_t colorSoftness;      // percent, 50
  int32_t highlights;         // the five tonal zones' own amounts, percent, 0
  int32_t lights;
  int32_t midtones;
  int32_t darks;
  int32_t blacks;
  int32_t antiPosterize;      // dither amount, 0
  int32_t histogramChannel;   // histogram pane 0..4, 0
  int32_t histogramScale;     // 1
  DropperPoint dropper;       // picked image point, from the dialog only
  RGBColor maskColor;         // remembered and shown in the swatch, (25700, 0, 8224)
  RGBColor activeMaskColor;   // painted on unchanged pixels; the swatch's colour at every OK
  RGBColor blacksAlertColor;  // (32768, 32768, 0)
  RGBColor whitesAlertColor;  // (32768, 0, 0); stored nowhere
  int32_t gradDirection;      // degrees -180..180, 0
  int32_t gradMidpoint;       // -100..100, 0
  int32_t gradContrast;       // percent, 25
  int32_t gradDiffusion;      // scripted and filed, read by nothing; 0
  Boolean useGraduated;       // 0
  Boolean showDirection;      // 1
  Boolean photoMode;          // 1
  Boolean is1Channel;         // from the host: modes 1, 8, 10, 15
  Boolean useBrightnessRange; // 0
  Boolean useColorRange;      // 0
  Boolean maskOutOfRange;     // 0
  Boolean colorIncludeEnabled; // from the host: off in grey-like modes
  Boolean blacksAlert;        // 0
  Boolean whitesAlert;        // 0; stored nowhere

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12
};

// Control slots of the shared 256-slot array that the Umbrafix transformer uses. The active mask
// colour reaches the pass through its tile data, not a slot.
namespace slot {
inline constexpr int adjustBlacks = 0, grayInclude = 1, colorInclude = 3, histogramChannel = 10, blacksAlert = 11,
                     brightnessSoftness = 12, histogramScale = 14, antiPosterize = 17, fromBrightness = 19,
                     toBrightness = 20, useBrightnessRange = 21, blacksAlertColor = 28, lights = 31, midtones = 32,
                     darks = 33, highlights = 35, blacks = 36, whitesAlert = 37, whitesAlertColor = 38,
                     maskOutOfRange = 49, useColorRange = 61, fromColor = 63, toColor = 65, useGraduated = 70,
                     gradDirection = 71, showDirection = 72, gradContrast = 73, photoMode = 74, gradMidpoint = 77,
                     liveUpdate = 88, previewMode = 89, colorSoftness = 119, maskColor = -1;
} // namespace slot

// One row per field, in settings-file order. The graduated effect is scripted and filed but not
// remembered. MOOR and GRDs are announced after the other keys: the dialog records them, so a
// replay must read them back.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(adjustBlacks), .name = "AdjustBlacks", .key = "Blck", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 0, .tag = 1001, .label = "Adjust blacks",
      .slot = slot::adjustBlacks},
    {QL_FIELD(grayInclude), .name = "GrayInclude-", .key = "Grey", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 1, .tag = 1002, .label = "Grey include",
      .slot = slot::grayInclude},
    {QL_FIELD(colorInclude), .name = "ColorInclude", .key = "Colr", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 7, .announced = 2, .tag = 1003,
      .label = "Colour include", .slot = slot::colorInclude},
    {QL_FIELD(highlights), .name = "Highlights__", .key = "Whit", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 17, .announced = 14, .tag = 1201, .label = "Whites",
      .slot = slot::highlights},
    {QL_FIELD(lights), .name = "Lights______", .key = "Lite", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 11, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones____", .key = "MidT", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 12, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks_______", .key = "Dark", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 16, .announced = 13, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(blacks), .name = "Blacks______", .key = "Blak", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 18, .announced = 15, .tag = 1205, .label = "Blacks",
      .slot = slot::blacks},
    {QL_FIELD(useBrightnessRange), .name = "UseBrightnes", .key = "UseB", .store = kFiled | kScripted | kSaved,
      .saved = 24, .announced = 3, .tag = 5001, .label = "Limit to a brightness range", .slot = slot::useBrightnessRange},
    {QL_FIELD(fromBrightness), .name = "FromBrightne", .key = "FrBR", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 8, .announced = 4,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1350, .label = "Brightness range from",
      .slot = slot::fromBrightness},
    {QL_FIELD(toBrightness), .name = "ToBrightness", .key = "ToBR", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 9, .announced = 6,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1351, .label = "Brightness range to",
      .slot = slot::toBrightness},
    {QL_FIELD(brightnessSoftness), .name = "BWSoftness--", .key = "SofB", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 5,
      .recordedWhile = QL_OFFSET(useBrightnessRange), .tag = 1352, .label = "Brightness range softness",
      .slot = slot::brightnessSoftness},
    {QL_FIELD(useColorRange), .name = "UseColorrang", .key = "ColU", .store = kFiled | kScripted | kSaved,
      .saved = 25, .announced = 7, .tag = 3301, .label = "Limit to a hue range", .slot = slot::useColorRange},
    {QL_FIELD(fromColor), .name = "FromColor___", .key = "FrCl", .min = 0, .max = 1023,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 11, .announced = 9,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1301, .label = "Hue range from", .slot = slot::fromColor},
    {QL_FIELD(toColor), .name = "ToColor_____", .key = "ToCl", .min = 0, .max = 1023, .value = 1023,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 12, .announced = 10,
      .recordedWhile = QL_OFFSET(useColorRange), .tag = 1302, .label = "Hue range to", .slot = slot::toColor},
    {QL_FIELD(colorSoftness), .name = "ColorSoftnes", .key = "SofC", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 8, .recordedWhile = QL_OFFSET(useColorRange),
      .tag = 1303, .label = "Hue range softness", .slot = slot::colorSoftness},
    {QL_FIELD(maskOutOfRange), .name = "MaskUnchange", .key = "MOOR", .store = kFiled | kScripted | kSaved | kReadByDialogOnly,
      .saved = 26, .announced = 23, .tag = 3304, .label = "Mask pixels out of range", .slot = slot::maskOutOfRange},
    {QL_FIELD(useGraduated), .name = "useGraduated", .key = "GRDu", .store = kFiled | kScripted, .announced = 16,
      .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(gradDirection), .name = "direction___", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted, .announced = 17, .recordedWhile = QL_OFFSET(useGraduated), .tag = 1101,
      .label = "Graduated direction", .slot = slot::gradDirection},
    {QL_FIELD(showDirection), .name = "showDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted,
      .announced = 24, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3102, .label = "Show the graduated direction",
      .slot = slot::showDirection},
    {QL_FIELD(gradMidpoint), .name = "midpoint____", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted, .announced = 18, .recordedWhile = QL_OFFSET(useGraduated), .tag = 1102,
      .label = "Graduated midpoint", .slot = slot::gradMidpoint},
    {QL_FIELD(gradContrast), .name = "contrast____", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted, .announced = 19, .recordedWhile = QL_OFFSET(useGraduated), .tag = 1103,
      .label = "Graduated contrast", .slot = slot::gradContrast},
    {QL_FIELD(gradDiffusion), .name = "diffusion___", .key = "GRDd", .min = 0, .max = 100,
      .store = kFiled | kScripted, .announced = 20, .recordedWhile = QL_OFFSET(useGraduated),
      .label = "Graduated diffusion"},
    {QL_FIELD(photoMode), .name = "photoMode___", .key = "GRDp", .value = 1, .store = kFiled | kScripted,
      .announced = 21, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3103, .label = "Graduated photo mode",
      .slot = slot::photoMode},
    {QL_FIELD(antiPosterize), .name = "antiposteriz", .key = "HsAP", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 19, .announced = 22, .tag = 1401,
      .label = "Anti-posterize", .slot = slot::antiPosterize},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(tabIndex), .key = "Tab1", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_HISTOGRAM_ROWS(20),
    QL_MASK_COLOR_ROW(22),
    {QL_FIELD(activeMaskColor), .color = param_rows::kMaskColor},
    // The black alert is remembered, the white one lives only as long as the record.
    {QL_FIELD(blacksAlertColor), .key = "BlCl", .color = param_rows::kBlacksAlertColor, .store = kSaved,
      .saved = 23, .slot = slot::blacksAlertColor},
    {QL_FIELD(blacksAlert), .key = "BlAl", .store = kSaved, .saved = 27, .tag = 3202, .slot = slot::blacksAlert},
    {QL_FIELD(whitesAlertColor), .color = param_rows::kWhitesAlertColor, .slot = slot::whitesAlertColor},
    {QL_FIELD(whitesAlert), .tag = 3201, .slot = slot::whitesAlert},
};

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalAndMultichannelModes};

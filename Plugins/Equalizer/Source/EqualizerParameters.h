// The Equalizer plug-in's settings: one record, described to the framework by its rows below.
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
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  int32_t selectedTab;  // 1

  int32_t amount;        // strength of the equalisation in percent, 100
  int32_t fromColor;     // hue range on the 1024-step circle, 0..1023: 0
  int32_t toColor;       // 1023
  int32_t softnessColor; // percent, 0
  int32_t lights;        // zone weights in percent, 100 each
  int32_t midtones;
  int32_t darks;
  RGBColor maskColor;    // unchanged pixels in the preview, (25700, 0, 8224)
  int32_t antiPosterize; // dither amount, 0
  int32_t histogramChannel; // histogram pane 0..4, 0
  int32_t histogramScale;   // 1
  DropperPoint dropper; // picked image point, from the dialog only
  int32_t gradDirection; // degrees -180..180, 0
  int32_t gradMidpoint;  // 0
  int32_t gradContrast;  // percent, 25
  int32_t gradDiffusion; // stored only, 0
  Boolean useGraduated;  // 0
  Boolean showDirection; // 1
  Boolean photoMode;     // stored only, 0
  Boolean useColorRange; // 0
  Boolean maskUnchanged; // 0

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // modes 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12

  Boolean followSaturation; // weight the hue range by chroma, 0
};

// Control slots of the shared 256-slot array that the Equalizer transformer uses.
namespace slot {
inline constexpr int amount = 1, lights = 6, midtones = 7, darks = 8, histogramChannel = 10, histogramScale = 14,
                     antiPosterize = 17, maskUnchanged = 49, maskColor = 51, followSaturation = 59,
                     useColorRange = 61, fromColor = 63, toColor = 65, softnessColor = 70, gradDirection = 71,
                     showDirection = 72, gradContrast = 73, gradMidpoint = 77, useGraduated = 79, liveUpdate = 88,
                     previewMode = 89;
} // namespace slot

// One row per field, in settings-file order. The zone weights mix by percent and the hue circle
// has 1024 steps. GRDs is announced beside the keys of the tables (the dialog records it, a replay
// must read it back).
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(amount), .name = "Amount______", .key = "Eqal", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 0, .tag = 1001, .label = "Amount",
      .slot = slot::amount},
    {QL_FIELD(lights), .name = "Lights------", .key = "Lite", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 1, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones----", .key = "MidT", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 2, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks-------", .key = "Dark", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 3, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(useGraduated), .name = "GraduatedEff", .key = "GRDu", .store = kFiled | kScripted | kSaved,
      .saved = 22, .announced = 10, .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(gradDirection), .name = "Direction___", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved,
      .saved = 18, .announced = 11, .recordedWhile = QL_OFFSET(useGraduated), .tag = 1101,
      .label = "Graduated direction", .slot = slot::gradDirection},
    {QL_FIELD(showDirection), .name = "ShowDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 23, .announced = 16, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3102,
      .label = "Show the graduated direction", .slot = slot::showDirection},
    {QL_FIELD(gradMidpoint), .name = "Midpoint____", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 19, .announced = 12, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1102, .label = "Graduated midpoint", .slot = slot::gradMidpoint},
    {QL_FIELD(gradContrast), .name = "Contrast____", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 20, .announced = 13, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1103, .label = "Graduated contrast", .slot = slot::gradContrast},
    {QL_FIELD(useColorRange), .name = "UseColorrang", .key = "Colr", .store = kFiled | kScripted | kSaved,
      .saved = 17, .announced = 4, .tag = 3301, .label = "Limit to a hue range", .slot = slot::useColorRange},
    {QL_FIELD(fromColor), .name = "FromColor___", .key = "FrCl", .min = 0, .max = 1023,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 5, .recordedWhile = QL_OFFSET(useColorRange),
      .tag = 1301, .label = "Hue range from", .slot = slot::fromColor},
    {QL_FIELD(toColor), .name = "ToColor_____", .key = "ToCl", .min = 0, .max = 1023, .value = 1023,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 6, .recordedWhile = QL_OFFSET(useColorRange),
      .tag = 1302, .label = "Hue range to", .slot = slot::toColor},
    {QL_FIELD(softnessColor), .name = "SoftnessColo", .key = "Soft", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 7, .recordedWhile = QL_OFFSET(useColorRange),
      .tag = 1303, .label = "Hue range softness", .slot = slot::softnessColor},
    // Announced, but never written to or read from a descriptor: no Controls key.
    {QL_FIELD(maskUnchanged), .name = "MaskUnchange", .key = "MOOR", .store = kFiled | kSaved, .saved = 16,
      .announced = 8, .tag = 3304, .slot = slot::maskUnchanged},
    {QL_FIELD(followSaturation), .name = "FollowSatura", .key = "Foll", .store = kFiled | kScripted, .announced = 9,
      .tag = 900, .label = "Follow saturation", .slot = slot::followSaturation},
    {QL_FIELD(antiPosterize), .name = "antiposteriz", .key = "HsAP", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 12, .announced = 15, .tag = 1401,
      .label = "Anti-posterize", .slot = slot::antiPosterize},
    {QL_FIELD(gradDiffusion), .key = "GRDd", .min = 0, .max = 100, .store = kSaved, .saved = 21, .announced = 14},
    {QL_FIELD(photoMode), .key = "GRDp", .store = kSaved, .saved = 24},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(selectedTab), .key = "Tab2", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_HISTOGRAM_ROWS(13),
    QL_MASK_COLOR_ROW(15),
};

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalAndMultichannelModes};

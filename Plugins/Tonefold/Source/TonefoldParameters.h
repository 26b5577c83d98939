// The Tonefold plug-in's settings: one record, described to the framework by its rows below.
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
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  int32_t shadowExposure;    // 50
  int32_t underexposure;     // 85
  int32_t highlightExposure; // 0
  int32_t overexposure;      // 85
  int32_t offset;            // 0
  int32_t blackpoint;        // 0
  int32_t shadowDepth;       // 0
  int32_t shadowThreshold;   // 92
  int32_t effect;            // percent, 100
  int32_t saturation;        // percent, 100
  int32_t antiPosterize;     // dither amount, 0
  int32_t histogramChannel;  // histogram pane 0..4, 0
  int32_t histogramScale;    // 1
  DropperPoint dropper; // picked image point, from the dialog only
  int32_t gradDirection;     // degrees -180..180, 0
  int32_t gradMidpoint;      // 0
  int32_t gradContrast;      // percent, 25
  Boolean useGraduated;      // 0
  Boolean showDirection;     // 1
  Boolean photoMode;         // 1
  Boolean blackAlert;        // 1
  Boolean whiteAlert;        // 1

  // From the host's image mode, recomputed at every start.
  Boolean hasColour;  // more than one channel: not modes 1, 8, 10, 15, nor one target plane
  Boolean isGreyLike; // 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12
};

// Control slots of the shared 256-slot array that the Tonefold transformer uses.
namespace slot {
inline constexpr int effect = 0, shadowExposure = 1, underexposure = 3, shadowDepth = 4, shadowThreshold = 5,
                     saturation = 6, offset = 7, blackpoint = 9, blackAlert = 10, highlightExposure = 11,
                     overexposure = 12, whiteAlert = 13, useGraduated = 70, gradDirection = 71, showDirection = 72,
                     gradContrast = 73, photoMode = 74, gradMidpoint = 77, liveUpdate = 88, previewMode = 89,
                     histogramChannel = 110, histogramScale = 114, antiPosterize = 117;
} // namespace slot

// One row per field, in settings-file order. The ranges are what the tone table's formulas are
// laid out for: exposures and factors in percent, the offset a quarter of the range either way,
// the black point below white and the depth from none (0) to full (200). GRDs and HsAP are
// announced beside the keys of the tables (the dialog records them, a replay must read them back).
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(shadowExposure), .name = "ShadowExposu", .key = "ShEx", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 4, .announced = 0, .tag = 1001, .label = "Shadow exposure",
      .slot = slot::shadowExposure},
    {QL_FIELD(underexposure), .name = "Underexposu-", .key = "ShFc", .min = 0, .max = 100, .value = 85,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 1, .tag = 1002, .label = "Underexposure",
      .slot = slot::underexposure},
    {QL_FIELD(highlightExposure), .name = "HighlightExp", .key = "HiEx", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 2, .tag = 1003, .label = "Highlight exposure",
      .slot = slot::highlightExposure},
    {QL_FIELD(overexposure), .name = "Overexposure", .key = "HiFc", .min = 0, .max = 100, .value = 85,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 3, .tag = 1004, .label = "Overexposure",
      .slot = slot::overexposure},
    {QL_FIELD(offset), .name = "Offset------", .key = "Offs", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 4, .tag = 1201, .label = "Offset",
      .slot = slot::offset},
    {QL_FIELD(blackpoint), .name = "Blackpoint--", .key = "BlPt", .min = 0, .max = 254,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 5, .tag = 1202, .label = "Black point",
      .slot = slot::blackpoint},
    {QL_FIELD(shadowDepth), .name = "ShadowDepth-", .key = "ShDP", .min = 0, .max = 200,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 6, .tag = 1203, .label = "Shadow depth",
      .slot = slot::shadowDepth},
    {QL_FIELD(shadowThreshold), .name = "ShadowThresh", .key = "ShTh", .min = 0, .max = 255, .value = 92,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 7, .tag = 1204, .label = "Shadow threshold",
      .slot = slot::shadowThreshold},
    {QL_FIELD(effect), .name = "Effect------", .key = "OvEf", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 10, .tag = 1205, .label = "Effect",
      .slot = slot::effect},
    // One channel has no saturation to record.
    {QL_FIELD(saturation), .name = "Saturation--", .key = "SatP", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 11, .recordedWhile = QL_OFFSET(hasColour),
      .tag = 1206, .label = "Saturation", .slot = slot::saturation},
    {QL_FIELD(useGraduated), .name = "GraduatedEff", .key = "GRDu", .store = kFiled | kScripted | kSaved,
      .saved = 22, .announced = 12, .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(gradDirection), .name = "Direction___", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved,
      .saved = 19, .announced = 13, .recordedWhile = QL_OFFSET(useGraduated), .tag = 1101,
      .label = "Graduated direction", .slot = slot::gradDirection},
    {QL_FIELD(showDirection), .name = "ShowDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 23, .announced = 17, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3102,
      .label = "Show the graduated direction", .slot = slot::showDirection},
    {QL_FIELD(gradMidpoint), .name = "Midpoint____", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 20, .announced = 14, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1102, .label = "Graduated midpoint", .slot = slot::gradMidpoint},
    {QL_FIELD(gradContrast), .name = "Contrast____", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 21, .announced = 15, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1103, .label = "Graduated contrast", .slot = slot::gradContrast},
    {QL_FIELD(photoMode), .name = "Photomode___", .key = "GRDp", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 24, .announced = 16, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3103,
      .label = "Graduated photo mode", .slot = slot::photoMode},
    {QL_FIELD(antiPosterize), .name = "antiposteriz", .key = "HsAP", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 16, .announced = 18, .tag = 1401,
      .label = "Anti-posterize", .slot = slot::antiPosterize},
    // Announced and kept in the registry only: no script or settings file carries the alerts.
    {QL_FIELD(blackAlert), .key = "Blak", .value = 1, .store = kSaved, .saved = 17, .announced = 8, .tag = 3202,
      .slot = slot::blackAlert},
    {QL_FIELD(whiteAlert), .key = "Wite", .value = 1, .store = kSaved, .saved = 18, .announced = 9, .tag = 3201,
      .slot = slot::whiteAlert},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_HISTOGRAM_ROWS(14),
};

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalAndMultichannelModes};

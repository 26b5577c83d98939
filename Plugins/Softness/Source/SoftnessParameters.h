// The Softness plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/ImageModes.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  int32_t effect;   // weight of the blur in the mix, out of 140: 50
  int32_t spread;   // blur radius in pixels: 10
  int32_t lights;   // tone weights, percent: 100
  int32_t midtones; // 100
  int32_t darks;    // 100
  int32_t direction; // graduated fade, degrees -180..180: 0
  int32_t midpoint;  // 0
  int32_t contrast;  // percent, 25
  Boolean useGraduated;  // 0
  Boolean showDirection; // 1
};

// Control slots of the shared 256-slot array that the Softness transformer uses.
namespace slot {
inline constexpr int spread = 0, effect = 1, alwaysZero = 4, lights = 31, midtones = 32, darks = 33,
                     useGraduated = 70, direction = 71, showDirection = 72, contrast = 73, midpoint = 77,
                     liveUpdate = 88, previewMode = 89;
} // namespace slot

// The largest spread: its padding (3 x spread + 1) around every tile is read into each worker's
// buffers, and a negative spread would make the blur unstable and the padding negative.
inline constexpr int32_t kLargestSpread = 100;

// One row per field, in settings-file order. Effect beyond 140 would weigh the source negatively
// (the mix leaves the sample range); the tone weights go up to twice the effect. GRDs is announced
// beside the keys of the tables: a record writes it, a replay must read it back.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(effect), .name = "Method------", .key = "EfPC", .min = 0, .max = 140, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 4, .announced = 0, .tag = 1001, .label = "Effect",
      .slot = slot::effect},
    {QL_FIELD(spread), .name = "Sharpen-----", .key = "Sprd", .min = 0, .max = kLargestSpread, .value = 10,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 1, .tag = 1002, .label = "Spread",
      .slot = slot::spread},
    {QL_FIELD(lights), .name = "Lights------", .key = "Lite", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 2, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones----", .key = "MidT", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 3, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks-------", .key = "Dark", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 4, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(useGraduated), .name = "GraduatedEff", .key = "GRDu", .store = kFiled | kScripted | kSaved,
      .saved = 12, .announced = 5, .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(direction), .name = "Direction___", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 6, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1101, .label = "Graduated direction", .slot = slot::direction},
    {QL_FIELD(showDirection), .name = "ShowDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 13, .announced = 10, .recordedWhile = QL_OFFSET(useGraduated), .tag = 3102,
      .label = "Show the graduated direction", .slot = slot::showDirection},
    {QL_FIELD(midpoint), .name = "Midpoint____", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 7, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1102, .label = "Graduated midpoint", .slot = slot::midpoint},
    {QL_FIELD(contrast), .name = "Contrast____", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 8, .recordedWhile = QL_OFFSET(useGraduated),
      .tag = 1103, .label = "Graduated contrast", .slot = slot::contrast},
    {.key = "GRDp", .store = kAnnouncedOnly, .announced = 9},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
};

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalAndMultichannelModes};

// Nothing of the record follows from the image mode.
inline void SetImageModeFields(Parameters*, int32_t) {}

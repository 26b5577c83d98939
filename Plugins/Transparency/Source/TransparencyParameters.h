// The Transparency plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  Boolean liveUpdate;   // 1; stored nowhere

  int32_t transparency;     // percent of transparency at full brightness weight, 75
  int32_t transparencyMode; // 0 Lights, 1 Darks, 2 Midtones, 3 DarksLights: what the dialog shows
  int32_t darkLimit;        // brightness range on the 8-bit scale, 64
  int32_t lightLimit;       // 192
  int32_t target;           // 128
  int32_t softness;         // percent, 50
  int32_t spread;           // colour windows; 110 spans the whole channel, 10
  Boolean disable;          // brightness transparency off, 0
  Boolean foreground;       // pixels near the host's foreground colour become transparent, 0
  Boolean background;       // the same for the background colour, 0
  // The mode as the pixel path reads it: the first flag set wins.
  int32_t lights;      // 1; also the enumerated scripting row of the mode
  Boolean darks;       // 0
  Boolean midtones;    // 0
  Boolean darksLights; // 0
};

// Control slots of the shared 256-slot array that the Transparency transformer reads.
namespace slot {
inline constexpr int transparency = 0, lights = 5, darks = 6, darksLights = 7, midtones = 8, darkLimit = 9,
                     lightLimit = 10, target = 11, softness = 12, foreground = 22, background = 23, spread = 24,
                     disable = 25, liveUpdate = 88, previewMode = 89;
} // namespace slot

// One row per field, in settings-file order. TMod names two rows: the descriptor carries the
// enumerated mode (row one), which is what a replay reads; the index travels through the registry
// and settings files only, since a second put of the key would replace the enumeration with an
// integer that the read of row one could not take. Diss is announced so that a replay reads it.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(lights), .name = "Lights______", .key = "TMod", .enumType = "ShMt", .min = 0, .max = 1, .value = 1,
      .store = kFiled | kScripted | kOwnControl, .announced = 1, .tag = 901, .label = "Brightness mode",
      .enumValues = "ShM1 ShM2 ShM3 ShM4", .slot = slot::lights,
      .enumMeanings = "Lights|Darks|Midtones|Darks and lights"},
    {QL_FIELD(darks), .name = "Darks_______", .store = kFiled | kOwnControl, .tag = 902, .slot = slot::darks},
    {QL_FIELD(midtones), .name = "Midtones____", .store = kFiled | kOwnControl, .tag = 903, .slot = slot::midtones},
    {QL_FIELD(darksLights), .name = "DarksLights_", .store = kFiled | kOwnControl, .tag = 904,
      .slot = slot::darksLights},
    {QL_FIELD(transparency), .name = "Transparency", .key = "TrPC", .min = 0, .max = 100, .value = 75,
      .store = kFiled | kScripted | kSaved, .saved = 4, .announced = 0, .tag = 1005, .label = "Transparency",
      .slot = slot::transparency},
    {QL_FIELD(transparencyMode), .name = "TranspcyMode", .key = "TMod", .min = 0, .max = 3,
      .store = kFiled | kSaved | kOwnControl, .saved = 5, .tag = 910},
    {QL_FIELD(darkLimit), .name = "DarkLimit___", .key = "DkLm", .min = 0, .max = 255, .value = 64,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 6, .announced = 5, .tag = 1350, .label = "Dark limit",
      .slot = slot::darkLimit},
    {QL_FIELD(lightLimit), .name = "LightLimit__", .key = "LtLm", .min = 0, .max = 255, .value = 192,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 7, .announced = 6, .tag = 1351, .label = "Light limit",
      .slot = slot::lightLimit},
    {QL_FIELD(target), .name = "Target______", .key = "Targ", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 8, .announced = 7, .tag = 1353, .label = "Target",
      .slot = slot::target},
    {QL_FIELD(softness), .name = "Softness____", .key = "Soft", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 8, .tag = 1352, .label = "Softness",
      .slot = slot::softness},
    {QL_FIELD(disable), .name = "Disable_____", .key = "Diss", .store = kFiled | kScripted | kSaved, .saved = 11,
      .announced = 9, .tag = 905, .label = "Brightness transparency off", .slot = slot::disable},
    {QL_FIELD(foreground), .name = "Foreground__", .key = "MFor", .store = kFiled | kScripted | kSaved, .saved = 12,
      .announced = 2, .tag = 906, .label = "Foreground colour becomes transparent", .slot = slot::foreground},
    {QL_FIELD(background), .name = "Background__", .key = "MBgr", .store = kFiled | kScripted | kSaved, .saved = 13,
      .announced = 3, .tag = 907, .label = "Background colour becomes transparent", .slot = slot::background},
    {QL_FIELD(spread), .name = "Spread______", .key = "Sprd", .min = 0, .max = 110, .value = 10,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 4, .tag = 1006, .label = "Colour spread",
      .slot = slot::spread},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
};

// Grey, RGB and Lab at 8 and 16 bits; the filter also needs a layer's transparency.
inline constexpr int32_t kAcceptedModes[] = {plugInModeGrayScale, plugInModeRGBColor, plugInModeLabColor,
                                             plugInModeGray16,    plugInModeRGB48,    plugInModeLab48};

// The Quietpix plug-in's settings: one record, described to the framework by its rows below.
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
  int32_t selectedTab;  // 1
  Boolean liveUpdate;   // 1; stored nowhere

  int32_t level;      // clean-up strength, used while cleanUp is on: 80
  int32_t method;     // 0..4, see quietpix::Method: 0
  int32_t size;       // half-size of the square window, also the tile margin: 1
  int32_t effect;     // percent of the filtered result: 100
  int32_t degree;     // detail preservation: percent of the own pixel kept at detail, 80
  int32_t selection;  // how much local contrast counts as detail, 80
  int32_t spread;     // half-size of the window searched for detail, 3
  int32_t darkLimit;  // brightness range, 8-bit units whatever the depth: 0
  int32_t lightLimit; // 255
  int32_t target;     // 128
  int32_t softness;   // soft edges of the range, percent: 50
  int32_t focus;      // edge awareness of method 0: 50
  int32_t lights;     // tone weights, percent: 100
  int32_t midtones;   // 100
  int32_t darks;      // 100
  RGBColor maskColor;   // preview colour outside the range: (25700, 0, 8224)
  RGBColor detailColor; // preview colour of the areas without detail: (0, 12850, 0)
  Boolean cleanUp;         // 0
  Boolean night;           // the image's own luminance range weighs the filter: 0
  Boolean red;             // method 3's channels: 0
  Boolean green;           // 1
  Boolean blue;            // 0
  Boolean preserve;        // 0
  Boolean maskUnpreserved; // 0
  Boolean maskOutOfRange;  // 0
  Boolean useRange;        // 0
};

// What the luminance scan finds, for night mode.
struct ImageStatistics {
  int32_t IMIN; // INT32_MAX before a scan
  int32_t IMAX; // 0 before a scan
  int32_t IMID;
  bool scandone;
};

extern ImageStatistics gStats;

namespace quietpix {
enum Method : int32_t { EdgeAwareMean = 0, ChromaMean = 1, LumaRank = 2, ChannelRank = 3, PlainMean = 4 };
}

// Control slots of the shared 256-slot array that the Quietpix transformer reads.
namespace slot {
inline constexpr int size = 1, effect = 3, focus = 4, night = 6, useRange = 8, red = 13, green = 14, blue = 15,
                     method = 16, selection = 25, spread = 26, preserve = 27, lights = 31, midtones = 32, darks = 33,
                     cleanUp = 36, level = 37, degree = 42, maskUnpreserved = 44, maskOutOfRange = 49,
                     detailColor = 50, maskColor = 51, liveUpdate = 88, previewMode = 89;
} // namespace slot

// Every window pixel is read once per pixel and size is also the tile margin: beyond 20 a window
// holds 1681 pixels (and a negative size would make the margin negative). The detail window reads
// (2 x spread)^2 pixels for each one.
inline constexpr int32_t kLargestSize = 20;
inline constexpr int32_t kLargestSpread = 30;

// One row per field, in settings-file order. Focs is announced after the keys of the tables: a
// record writes it while the method is 0, a replay must read it back.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(cleanUp), .name = "CleanUp-----", .key = "CUSP", .store = kFiled | kScripted | kSaved, .saved = 22,
      .announced = 0, .tag = 3601, .label = "Clean up specks", .slot = slot::cleanUp},
    {QL_FIELD(level), .name = "Level-------", .key = "Clen", .min = 0, .max = 100, .value = 80,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 1, .recordedWhile = QL_OFFSET(cleanUp),
      .tag = 1001, .label = "Clean-up level", .slot = slot::level},
    {QL_FIELD(method), .name = "Method------", .key = "Meth", .enumType = "ShMt", .min = 0, .max = 4,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 2, .tag = 3600, .label = "Method",
      .enumValues = "ShM1 ShM2 ShM3 ShM4 ShM5", .slot = slot::method,
      .enumMeanings = "Edge-aware mean|Colour noise|Luma median|Channel median|Plain mean"},
    {QL_FIELD(night), .name = "Night-------", .key = "DkIm", .store = kFiled | kScripted | kSaved, .saved = 23,
      .announced = 3, .tag = 3602, .label = "Night image", .slot = slot::night},
    {QL_FIELD(red), .name = "Red---------", .key = "Redd", .store = kFiled | kScripted | kSaved, .saved = 24,
      .announced = 4, .tag = 3611, .label = "Red channel", .slot = slot::red},
    {QL_FIELD(green), .name = "Green-------", .key = "Grnn", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 25, .announced = 5, .tag = 3612, .label = "Green channel", .slot = slot::green},
    {QL_FIELD(blue), .name = "Blue--------", .key = "Blue", .store = kFiled | kScripted | kSaved, .saved = 26,
      .announced = 6, .tag = 3613, .label = "Blue channel", .slot = slot::blue},
    {QL_FIELD(focus), .name = "Focus-------", .key = "Focs", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 16, .announced = 21, .tag = 1002, .label = "Focus",
      .slot = slot::focus},
    {QL_FIELD(size), .name = "Size--------", .key = "FltW", .min = 0, .max = kLargestSize, .value = 1,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 7, .tag = 1003, .label = "Size",
      .slot = slot::size},
    {QL_FIELD(effect), .name = "Effect------", .key = "Effc", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 8, .tag = 1000, .label = "Effect",
      .slot = slot::effect},
    {QL_FIELD(preserve), .name = "Preserve----", .key = "PrsD", .store = kFiled | kScripted | kSaved, .saved = 27,
      .announced = 9, .tag = 3603, .label = "Preserve details", .slot = slot::preserve},
    {QL_FIELD(maskUnpreserved), .name = "MaskUnP-----", .key = "MskU", .store = kFiled | kSaved, .saved = 28,
      .tag = 3604, .label = "Show areas without detail", .slot = slot::maskUnpreserved},
    {QL_FIELD(degree), .name = "Degree------", .key = "Degr", .min = 0, .max = 100, .value = 80,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 10, .recordedWhile = QL_OFFSET(preserve),
      .tag = 1005, .label = "Degree", .slot = slot::degree},
    {QL_FIELD(selection), .name = "Selection---", .key = "SelL", .min = 0, .max = 100, .value = 80,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 11, .recordedWhile = QL_OFFSET(preserve),
      .tag = 1006, .label = "Selection", .slot = slot::selection},
    {QL_FIELD(spread), .name = "Spread------", .key = "Sprd", .min = 0, .max = kLargestSpread, .value = 3,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 12, .recordedWhile = QL_OFFSET(preserve),
      .tag = 1007, .label = "Spread", .slot = slot::spread},
    {QL_FIELD(useRange), .name = "UseRange----", .key = "UTrg", .store = kFiled | kScripted | kSaved, .saved = 30,
      .announced = 13, .tag = 5001, .label = "Limit to a brightness range", .slot = slot::useRange},
    {QL_FIELD(darkLimit), .name = "DarkLimit---", .key = "DkLm", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 14, .recordedWhile = QL_OFFSET(useRange),
      .tag = 1350, .label = "Dark limit"},
    {QL_FIELD(lightLimit), .name = "LightLimit--", .key = "LtLm", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 15, .recordedWhile = QL_OFFSET(useRange),
      .tag = 1351, .label = "Light limit"},
    {QL_FIELD(target), .name = "Target------", .key = "Targ", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 16, .recordedWhile = QL_OFFSET(useRange),
      .tag = 1353, .label = "Target"},
    {QL_FIELD(softness), .name = "Softness----", .key = "Soft", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 17, .recordedWhile = QL_OFFSET(useRange),
      .tag = 1352, .label = "Softness"},
    {QL_FIELD(maskOutOfRange), .name = "Mask--------", .key = "MOOR", .store = kFiled | kSaved, .saved = 29,
      .tag = 3304, .label = "Mask out-of-range pixels", .slot = slot::maskOutOfRange},
    {QL_FIELD(lights), .name = "Lights------", .key = "Lite", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 17, .announced = 18, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones----", .key = "MidT", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 18, .announced = 19, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks-------", .key = "Dark", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 19, .announced = 20, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    QL_MASK_COLOR_ROW(20),
    {QL_FIELD(detailColor), .key = "DetC", .color = {0, 12850, 0}, .store = kSaved, .saved = 21,
      .slot = slot::detailColor},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(selectedTab), .key = "Tab1", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
};

// RGB and CMYK at 8 and 16 bits: the pixel work reads three colour samples, and the luminance scan
// knows no other layout.
inline constexpr int32_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeRGB48,
                                             plugInModeCMYK64};

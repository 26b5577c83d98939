// The Sepiacraft plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <array>
#include <cstddef>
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
  int32_t Tab1;         // selected tab of the first tab view, 1
  int32_t Tab2;         // of the second, 1
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  int32_t Preset;       // toning preset 0..11 last chosen; a descriptor carries it as a boolean
  int32_t Strength;     // percent of the filter colour against white, 100
  int32_t MIDPOI;       // midpoint of the grey, neutral 128
  int32_t multigrade;   // grade x 10, 20
  int32_t CONTRA;       // black point curve, 0
  int32_t CONTRA1;      // white point curve, 0
  int32_t CYARED;       // cyan-red tint, 0
  int32_t MAGGRE;       // magenta-green tint, 0
  int32_t YELBLU;       // yellow-blue tint, 0
  int32_t PIGWEI;       // pigment weight, 0
  int32_t Color;        // filter colour on the rainbow scale -255..1279, 255
  int32_t ApplyColorPi; // percent of the picked colour's cast, 100
  int32_t Highlights;   // tone weights in percent, 100 each
  int32_t Lights;
  int32_t Midtones;
  int32_t Darks;
  int32_t Blacks;
  RGBColor ClrP;        // picked colour, white; mirrored by the three integers below
  int32_t PColorR;      // 255
  int32_t PColorG;
  int32_t PColorB;
  DropperPoint dropper; // picked image point, from the dialog only
  int32_t HistogramZoom; // 1; stored nowhere
  int32_t Direction;    // degrees -180..180, 0
  int32_t Midpoint;     // of the graduated effect, 0
  int32_t Contrast;     // of the graduated effect, 25 (the pass divides it by 5)
  Boolean GraduatedEff; // 0
  Boolean ShowDirectio; // 1
  Boolean Photomode;    // 1
  Boolean AddFilter;    // grey through the filter colour, 0
  Boolean UseColorPick; // tint shifted by the picked colour, 0

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12
  // Named, so that the record has no tail padding: a copy of it carries no stray bytes.
  uint8_t unused[3];
};
static_assert(offsetof(Parameters, unused) + 3 == sizeof(Parameters));

// Control slots of the shared 256-slot array that the Sepiacraft transformer uses.
namespace slot {
inline constexpr int CONTRA = 0, MIDPOI = 1, CONTRA1 = 2, CYARED = 7, MAGGRE = 8, YELBLU = 9, multigrade = 21,
                     PIGWEI = 22, UseColorPick = 31, ClrP = 32, ApplyColorPi = 33, Lights = 36, Midtones = 37,
                     Darks = 38, AddFilter = 53, HistogramZoom = 64, Direction = 71, ShowDirectio = 72,
                     Contrast = 73, Photomode = 74, Midpoint = 77, GraduatedEff = 79, Blacks = 80, Highlights = 81,
                     previewMode = 89, liveUpdate = 103;
} // namespace slot

// One row per field, in settings-file order. `Preset` has two rows: the settings file and
// descriptors carry it as a boolean (a replayed action sets it to 1), the registry as the index.
// Ranges keep the formulas defined: `Strength` above 100 drives the filter's luma to 0 on blue,
// a pigment weight of 300 or more zeroes the highlight divisor, and the picked colour's amount
// stays small enough for its integer product.
inline constexpr ParamRow kParameterRows[] = {
    {.field = QL_OFFSET(Preset), .type = kParamBoolean, .name = "Preset------", .key = "Prst",
      .store = kFiled | kScripted | kOwnControl | kReadByDialogOnly, .announced = 0, .tag = 5024,
      .label = "Toning preset"},
    {QL_FIELD(AddFilter), .name = "AddFilter---", .key = "AdFl", .store = kFiled | kScripted | kSaved, .saved = 24,
      .announced = 8, .tag = 3300, .label = "Filter colour", .slot = slot::AddFilter},
    {QL_FIELD(Color), .name = "Color-------", .key = "HuCr", .min = -255, .max = 1279, .value = 255,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 16, .announced = 7,
      .recordedWhile = QL_OFFSET(AddFilter), .tag = 1008, .label = "Filter colour position"},
    {QL_FIELD(Strength), .name = "Strength----", .key = "Strn", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 9, .recordedWhile = QL_OFFSET(AddFilter),
      .tag = 1009, .label = "Filter strength"},
    {QL_FIELD(CONTRA), .name = "CONTRA------", .key = "BlPt", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 10, .announced = 10, .tag = 1011,
      .label = "Black point", .slot = slot::CONTRA},
    {QL_FIELD(CONTRA1), .name = "CONTRA1-----", .key = "WhPt", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 11, .announced = 11, .tag = 1012,
      .label = "White point", .slot = slot::CONTRA1},
    {QL_FIELD(multigrade), .name = "multigrade--", .key = "MulG", .min = 0, .max = 50, .value = 20,
      .store = kFiled | kScripted | kSaved | kOwnControl, .saved = 7, .announced = 2, .tag = 1010,
      .label = "Multigrade", .slot = slot::multigrade,
      .unit = "tenths of a grade"},
    {QL_FIELD(MIDPOI), .name = "MIDPOI------", .key = "MidP", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 1, .tag = 1013, .label = "Midpoint",
      .slot = slot::MIDPOI},
    {QL_FIELD(CYARED), .name = "CYARED------", .key = "CyRd", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 3, .tag = 1001, .label = "Cyan - red",
      .slot = slot::CYARED},
    {QL_FIELD(MAGGRE), .name = "MAGGRE------", .key = "MgGr", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 4, .tag = 1002, .label = "Magenta - green",
      .slot = slot::MAGGRE},
    {QL_FIELD(YELBLU), .name = "YELBLU------", .key = "YeBl", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 5, .tag = 1003, .label = "Yellow - blue",
      .slot = slot::YELBLU},
    {QL_FIELD(PIGWEI), .name = "PIGWEI------", .key = "PigW", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 6, .tag = 1004, .label = "Pigment weight",
      .slot = slot::PIGWEI},
    {QL_FIELD(UseColorPick), .name = "UseColorPick", .key = "AddP", .store = kFiled | kScripted | kSaved,
      .saved = 25, .announced = 12, .tag = 5025, .label = "Shift the tint by a picked colour", .slot = slot::UseColorPick},
    {QL_FIELD(ApplyColorPi), .name = "ApplyColorPi", .key = "AppP", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 17, .announced = 13, .recordedWhile = QL_OFFSET(UseColorPick),
      .tag = 1005, .label = "Picked colour amount", .slot = slot::ApplyColorPi},
    {QL_FIELD(PColorR), .name = "PColorR-----", .key = "ClrR", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kOwnControl, .announced = 15, .recordedWhile = QL_OFFSET(UseColorPick),
      .label = "Picked red"},
    {QL_FIELD(PColorG), .name = "PColorG-----", .key = "ClrG", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kOwnControl, .announced = 16, .recordedWhile = QL_OFFSET(UseColorPick),
      .label = "Picked green"},
    {QL_FIELD(PColorB), .name = "PColorB-----", .key = "ClrB", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kOwnControl, .announced = 17, .recordedWhile = QL_OFFSET(UseColorPick),
      .label = "Picked blue"},
    {QL_FIELD(Highlights), .name = "Highlights--", .key = "Whit", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 18, .announced = 18, .tag = 1201, .label = "Whites",
      .slot = slot::Highlights},
    {QL_FIELD(Lights), .name = "Lights------", .key = "Lite", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 19, .announced = 19, .tag = 1202, .label = "Lights",
      .slot = slot::Lights},
    {QL_FIELD(Midtones), .name = "Midtones----", .key = "MidT", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 20, .announced = 20, .tag = 1203, .label = "Midtones",
      .slot = slot::Midtones},
    {QL_FIELD(Darks), .name = "Darks-------", .key = "Dark", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 21, .announced = 21, .tag = 1204, .label = "Darks",
      .slot = slot::Darks},
    {QL_FIELD(Blacks), .name = "Blacks------", .key = "Blak", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 22, .announced = 22, .tag = 1205, .label = "Blacks",
      .slot = slot::Blacks},
    {QL_FIELD(GraduatedEff), .name = "GraduatedEff", .key = "GRDu", .store = kFiled | kScripted, .announced = 23,
      .tag = 3101, .label = "Graduated effect", .slot = slot::GraduatedEff},
    {QL_FIELD(Direction), .name = "Direction___", .key = "GRDi", .min = -180, .max = 180, .store = kFiled | kScripted, .announced = 24,
      .recordedWhile = QL_OFFSET(GraduatedEff), .tag = 1101, .label = "Graduated direction",
      .slot = slot::Direction},
    {QL_FIELD(ShowDirectio), .name = "ShowDirectio", .key = "GRDs", .value = 1, .store = kFiled | kScripted,
      .announced = 25, .recordedWhile = QL_OFFSET(GraduatedEff), .tag = 3102,
      .label = "Show the graduated direction", .slot = slot::ShowDirectio},
    {QL_FIELD(Midpoint), .name = "Midpoint____", .key = "GRDm", .min = -100, .max = 100, .store = kFiled | kScripted,
      .announced = 26, .recordedWhile = QL_OFFSET(GraduatedEff), .tag = 1102, .label = "Graduated midpoint",
      .slot = slot::Midpoint},
    {QL_FIELD(Contrast), .name = "Contrast____", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted, .announced = 27, .recordedWhile = QL_OFFSET(GraduatedEff), .tag = 1103,
      .label = "Graduated contrast", .slot = slot::Contrast},
    {QL_FIELD(Photomode), .name = "Photomode___", .key = "GRDp", .value = 1, .store = kFiled | kScripted,
      .announced = 28, .recordedWhile = QL_OFFSET(GraduatedEff), .tag = 3103, .label = "Graduated photo mode",
      .slot = slot::Photomode},
    // Registry-only rows.
    {QL_FIELD(Preset), .key = "Prst", .min = 0, .max = 11, .store = kSaved, .saved = 6},
    {QL_FIELD(ClrP), .key = "ClrP", .color = {32768, 32768, 32768}, .store = kSaved | kOwnControl, .saved = 23,
      .announced = 14, .tag = 5026, .slot = slot::ClrP},
    {QL_FIELD(Tab1), .key = "Tab1", .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(Tab2), .key = "Tab2", .value = 1, .store = kSavedDialog, .saved = 5},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    {QL_FIELD(HistogramZoom), .min = 1, .max = 10, .value = 1, .store = kOwnControl, .tag = 1402, .slot = slot::HistogramZoom},
};

// The toning presets, CYARED, MAGGRE, YELBLU and PIGWEI each.
inline constexpr int32_t kToningPresetCount = 12;
extern const std::array<std::array<int32_t, 4>, kToningPresetCount> thePresets;

// The preset's row; an index outside the table (no selection is -1) gives preset 0.
const std::array<int32_t, 4>& PresetRow(int32_t index);

// The filter colour at a position of the rainbow scale -255..1279 (clamped into it), mixed with
// white by the strength percent; white when the filter is off.
void GetColorFromSwatch(int position, bool on, int strength, double& red, double& green, double& blue);
void GetColorFromSwatch(int position, bool on, int strength, double* red, double* green, double* blue);

// PColorR, PColorG, PColorB to ClrP, and back.
void ColorsToColor(Parameters* params);
void ColorToColors(Parameters* params);

void SetImageModeFields(Parameters* params, int32_t imageMode);

// Toning needs three colour channels: RGB and CMYK at 8 and 16 bits. Lab is refused: its planes
// would be taken as colours and the toned grey written into a and b.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kRGBAndCMYKModes};
inline constexpr char kFilterName[] = "Sepiacraft";

// The Skywash plug-in's settings: one record, described to the framework by its rows below.
#pragma once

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
  int32_t Tab2;         // selected tab, 0
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  int32_t direction;    // of the gradient, degrees -180..180, 0
  int32_t midpoint;     // 0
  int32_t contrast;     // percent, 25
  int32_t yellowOne;    // colour one's offset of U, 0
  int32_t bluegreenOne; // colour one's offset of V, 0
  int32_t yellowTwo;
  int32_t bluegreenTwo;
  int32_t highlights;   // tone-zone amounts in percent, 0 each
  int32_t lights;
  int32_t midtones;
  int32_t darks;
  int32_t blacks;
  int32_t saturatedSli; // weight of saturated pixels, percent, 100
  int32_t unsaturatedS; // of unsaturated pixels, 100

  // Each colour in two forms: the host colour (registry, pass, dialog) and its three integers
  // (descriptors, settings files). CL03 and CL04, the adjusted colours, are what the pass applies.
  RGBColor CL01; // colour one's base
  RGBColor CL03; // colour one adjusted, white
  RGBColor CL02; // colour two's base
  RGBColor CL04; // colour two adjusted, white
  int32_t ColorOneR, ColorOneG, ColorOneB;    // CL03
  int32_t ColorTwoR, ColorTwoG, ColorTwoB;    // CL04
  int32_t ColorOnePR, ColorOnePG, ColorOnePB; // CL01
  int32_t ColorTwoPR, ColorTwoPG, ColorTwoPB; // CL02

  int32_t histogramChannel; // HTpP, 0
  int32_t histogramScale;   // HsZm, 1
  DropperPoint dropper;     // picked image point, from the dialog only
  Boolean showdirectio;     // 1
  Boolean photographic;     // 1
  Boolean useColorOne;      // 1
  Boolean useColorTwo;      // 0
  Boolean usePickerOne;     // colour one starts from its base colour (else white), 1
  Boolean usePickerTwo;     // 0

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12
  // Named, so that the record has no tail padding: a copy of it carries no stray bytes.
  uint8_t unused[2];
};
static_assert(offsetof(Parameters, unused) + 2 == sizeof(Parameters));

// Control slots of the shared 256-slot array that the Skywash transformer uses.
namespace slot {
inline constexpr int direction = 0, showdirectio = 1, contrast = 2, photographic = 7, midpoint = 10, colourOne = 26,
                     colourTwo = 27, lights = 31, midtones = 32, darks = 33, highlights = 35, blacks = 36,
                     saturatedSli = 38, unsaturatedS = 39, useColorTwo = 41, useColorOne = 42,
                     histogramChannel = 72, histogramScale = 74, liveUpdate = 88, previewMode = 89;
} // namespace slot

// An integer colour field of a descriptor and a settings file; its colour row is the registry's, and
// the dialog shows it in that colour's swatch. `more`: further storage flags.
#define QL_SKYWASH_COLOUR_INT(f, fieldName, k, place, def, sw, swatch, more)           \
  {QL_FIELD(f), .name = fieldName, .key = k, .min = 0, .max = 255, .value = def,        \
   .store = kFiled | kScripted | kOwnControl | (more), .announced = place, .recordedWhile = sw, .tag = swatch, \
   .label = param_rows::TextOfKey(kColourLabels, k)}

// The adjusted colour is the one applied; the base is where its adjustments start.
inline constexpr param_rows::RowText kColourLabels[] = {
    {"CLR1", "Colour one adjusted, red"}, {"CLG1", "Colour one adjusted, green"}, {"CLB1", "Colour one adjusted, blue"},
    {"CPR1", "Colour one base, red"},     {"CPG1", "Colour one base, green"},     {"CPB1", "Colour one base, blue"},
    {"CLR2", "Colour two adjusted, red"}, {"CLG3", "Colour two adjusted, green"}, {"CLB4", "Colour two adjusted, blue"},
    {"CPR2", "Colour two base, red"},     {"CPG3", "Colour two base, green"},     {"CPB4", "Colour two base, blue"},
};

inline constexpr int32_t kRecordedAlways = -1; // a key recorded whatever the switches say

// One row per field, in settings-file order.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(direction), .name = "direction---", .key = "Gl01", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 10, .tag = 1101, .label = "Direction",
      .slot = slot::direction},
    {QL_FIELD(showdirectio), .name = "showdirectio", .key = "ShDr", .value = 1, .store = kFiled | kScripted | kSaved | kReadByDialogOnly,
      .saved = 25, .announced = 11, .tag = 3102, .label = "Show direction in the preview", .slot = slot::showdirectio},
    {QL_FIELD(midpoint), .name = "midpoint----", .key = "Gl02", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 20, .tag = 1102, .label = "Midpoint",
      .slot = slot::midpoint},
    {QL_FIELD(contrast), .name = "contrast----", .key = "Gl03", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 12, .tag = 1103, .label = "Contrast",
      .slot = slot::contrast},
    {QL_FIELD(photographic), .name = "photographic", .key = "Phot", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 26, .announced = 17, .tag = 3103, .label = "Photographic", .slot = slot::photographic},
    {QL_FIELD(useColorOne), .name = "useColorOne-", .key = "UC01", .value = 1, .store = kFiled | kScripted | kSaved,
      .saved = 27, .announced = 18, .tag = 5102, .label = "Colour one", .slot = slot::useColorOne},
    {QL_FIELD(usePickerOne), .name = "usePickerOne", .key = "UCP1", .value = 1,
      .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 29, .announced = 22,
      .recordedWhile = QL_OFFSET(useColorOne), .tag = 5103, .label = "Colour one from its base"},
    QL_SKYWASH_COLOUR_INT(ColorOneR, "ColorOneR---", "CLR1", 4, 255, QL_OFFSET(useColorOne), 3310, 0),
    QL_SKYWASH_COLOUR_INT(ColorOneG, "ColorOneG---", "CLG1", 5, 255, QL_OFFSET(useColorOne), 3310, 0),
    QL_SKYWASH_COLOUR_INT(ColorOneB, "ColorOneB---", "CLB1", 6, 255, QL_OFFSET(useColorOne), 3310, 0),
    QL_SKYWASH_COLOUR_INT(ColorOnePR, "ColorOnePR--", "CPR1", -1, 250, kRecordedAlways, 3309, kReadByDialogOnly),
    QL_SKYWASH_COLOUR_INT(ColorOnePG, "ColorOnePG--", "CPG1", -1, 203, kRecordedAlways, 3309, kReadByDialogOnly),
    QL_SKYWASH_COLOUR_INT(ColorOnePB, "ColorOnePB--", "CPB1", -1, 176, kRecordedAlways, 3309, kReadByDialogOnly),
    {QL_FIELD(yellowOne), .name = "yellowOne---", .key = "Gl05", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 8, .announced = 13,
      .recordedWhile = QL_OFFSET(useColorOne), .tag = 1001, .label = "Colour one yellow"},
    {QL_FIELD(bluegreenOne), .name = "bluegreenOne", .key = "Gl06", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 9, .announced = 14,
      .recordedWhile = QL_OFFSET(useColorOne), .tag = 1002, .label = "Colour one blue-green"},
    {QL_FIELD(useColorTwo), .name = "useColorTwo-", .key = "UC02", .store = kFiled | kScripted | kSaved,
      .saved = 28, .announced = 19, .tag = 5104, .label = "Colour two", .slot = slot::useColorTwo},
    {QL_FIELD(usePickerTwo), .name = "usePickerTwo", .key = "UCP2",
      .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 30, .announced = 23,
      .recordedWhile = QL_OFFSET(useColorTwo), .tag = 5105, .label = "Colour two from its base"},
    QL_SKYWASH_COLOUR_INT(ColorTwoR, "ColorTwoR---", "CLR2", 7, 255, QL_OFFSET(useColorTwo), 3312, 0),
    QL_SKYWASH_COLOUR_INT(ColorTwoG, "ColorTwoG---", "CLG3", 8, 255, QL_OFFSET(useColorTwo), 3312, 0),
    QL_SKYWASH_COLOUR_INT(ColorTwoB, "ColorTwoB---", "CLB4", 9, 255, QL_OFFSET(useColorTwo), 3312, 0),
    QL_SKYWASH_COLOUR_INT(ColorTwoPR, "ColorTwoPR--", "CPR2", -1, 177, kRecordedAlways, 3311, kReadByDialogOnly),
    QL_SKYWASH_COLOUR_INT(ColorTwoPG, "ColorTwoPG--", "CPG3", -1, 225, kRecordedAlways, 3311, kReadByDialogOnly),
    QL_SKYWASH_COLOUR_INT(ColorTwoPB, "ColorTwoPB--", "CPB4", -1, 250, kRecordedAlways, 3311, kReadByDialogOnly),
    {QL_FIELD(yellowTwo), .name = "yellowTwo---", .key = "Gl07", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 10, .announced = 15,
      .recordedWhile = QL_OFFSET(useColorTwo), .tag = 1004, .label = "Colour two yellow"},
    {QL_FIELD(bluegreenTwo), .name = "bluegreenTwo", .key = "Gl08", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 11, .announced = 16,
      .recordedWhile = QL_OFFSET(useColorTwo), .tag = 1005, .label = "Colour two blue-green"},
    {QL_FIELD(highlights), .name = "highlights__", .key = "Whit", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 27, .tag = 1201, .label = "Whites",
      .slot = slot::highlights},
    {QL_FIELD(lights), .name = "lights______", .key = "Lite", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 24, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "midtones____", .key = "MidT", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 25, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "darks_______", .key = "Dark", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 26, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(blacks), .name = "blacks______", .key = "Blak", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 16, .announced = 28, .tag = 1205, .label = "Blacks",
      .slot = slot::blacks},
    {QL_FIELD(saturatedSli), .name = "saturatedSli", .key = "Satu", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 17, .announced = 29, .tag = 1206, .label = "Saturated colours",
      .slot = slot::saturatedSli},
    {QL_FIELD(unsaturatedS), .name = "unsaturatedS", .key = "Unsa", .min = 0, .max = 200, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 18, .announced = 30, .tag = 1207, .label = "Unsaturated colours",
      .slot = slot::unsaturatedS},
    // The registry's colours; the announced list names them though no descriptor carries them.
    {QL_FIELD(CL01), .key = "CL01", .color = {32125, 26086, 22616}, .store = kSaved | kOwnControl, .saved = 21,
      .announced = 0, .tag = 3309},
    {QL_FIELD(CL03), .key = "CL03", .color = {32768, 32768, 32768}, .store = kSaved | kOwnControl, .saved = 22,
      .announced = 1, .tag = 3310, .slot = slot::colourOne},
    {QL_FIELD(CL02), .key = "CL02", .color = {22745, 28913, 32125}, .store = kSaved | kOwnControl, .saved = 23,
      .announced = 2, .tag = 3311},
    {QL_FIELD(CL04), .key = "CL04", .color = {32768, 32768, 32768}, .store = kSaved | kOwnControl, .saved = 24,
      .announced = 3, .tag = 3312, .slot = slot::colourTwo},
    {.key = "Gl04", .store = kAnnouncedOnly, .announced = 21},
    {QL_FIELD(Tab2), .key = "Tab2", .store = kSavedDialog, .saved = 4},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_HISTOGRAM_ROWS(19),
};

#undef QL_SKYWASH_COLOUR_INT

// The twelve integers to the four host colours (each integer clamped to 0..255 first), and back.
void ColorsToColor(Parameters* params);
void ColorToColors(Parameters* params);

void SetImageModeFields(Parameters* params, int32_t imageMode);

// The tint needs three colour channels: RGB and CMYK at 8 and 16 bits. Lab is refused: its planes
// would be taken as colours, and a tint of L, a and b colours the greys.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kRGBAndCMYKModes};
inline constexpr char kFilterName[] = "Skywash";

// The Greycast plug-in's settings: one record, described to the framework by its rows below.
// Colours travel twice: the registry keeps the host colours, descriptors and settings files their
// 0..255 integer mirrors, and the hooks bring each form up to date after the other was read.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/DropperPoint.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  Boolean liveUpdate;   // 1; stored nowhere

  int32_t method;     // correction method 0..9, 0
  int32_t exposure;   // hundredths, 0
  int32_t offset;     // 0
  int32_t blackpoint; // 0
  int32_t autoFilter; // strength of the automatic methods in percent, 100
  int32_t lights;     // tonal-zone weights in percent, 100 each
  int32_t midtones;
  int32_t darks;
  int32_t orangeCyan;   // filter-colour sliders, 0 each
  int32_t yellowBlue;
  int32_t greenMagenta;
  int32_t wratten;      // correction-filter number: negative KB, positive KR; 0
  int32_t darkLimit;    // brightness range 0..255: 0
  int32_t lightLimit;   // 255
  int32_t target;       // 128, kept between the limits by the dialog
  int32_t softness;     // percent, 0
  int32_t adjustA, adjustB, adjustC, adjustD, adjustE, adjustF; // grey pick targets' offsets, 0
  int32_t pick1X, pick1Y, pick2X, pick2Y, pick3X, pick3Y;       // image points of the grey picks,
  int32_t pick4X, pick4Y, pick5X, pick5Y, pick6X, pick6Y;       // from the dialog only
  DropperPoint dropper; // dropperX, dropperY, dropperFlag1, dropperFlag2: from the dialog only
  int32_t antiPosterize;    // dither amount, 0
  int32_t histogramType;    // histogram pane 0..4, 0
  int32_t histogramZoom;    // 1
  RGBColor whiteAlertColor; // (32768, 0, 0)
  RGBColor blackAlertColor; // (32768, 32768, 0)
  RGBColor filterColor;     // the dialog's swatch of methods 0..4, (16448, 16448, 16448)
  RGBColor maskColor;       // out-of-range pixels in the preview, (0, 32768, 0)
  RGBColor pickedColor;     // (32768, 32768, 32768)
  RGBColor changeToColor;   // (32768, 32768, 32768)
  RGBColor zoneColorA, zoneColorB, zoneColorC, zoneColorD, zoneColorE, zoneColorF; // (16448, ...) each
  int32_t filterColorR, filterColorG, filterColorB; // the mirrors, 0..255
  int32_t pickedColorR, pickedColorG, pickedColorB;
  int32_t changeToR, changeToG, changeToB;
  int32_t zoneARValue, zoneAGValue, zoneABValue;
  int32_t zoneBRValue, zoneBGValue, zoneBBValue;
  int32_t zoneCRValue, zoneCGValue, zoneCBValue;
  int32_t zoneDRValue, zoneDGValue, zoneDBValue;
  int32_t zoneERValue, zoneEGValue, zoneEBValue;
  int32_t zoneFRValue, zoneFGValue, zoneFBValue;
  Boolean autoExposure;    // 0
  Boolean whiteAlert;      // 0
  Boolean blackAlert;      // 0
  Boolean brightnessRange; // 0
  Boolean maskOutOfRange;  // 0
  Boolean useZoneA, useZoneB, useZoneC, useZoneD, useZoneE, useZoneF; // 0; method 4: useZoneC is change-to
  Boolean largePick;       // 5 x 5 picks, 1

  // From the host's image mode, recomputed at every start.
  Boolean isGrey; // 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;  // 3, 11
  Boolean isCMYK; // 4, 13
  Boolean isLab;  // 9, 12
};

// Control slots of the shared 256-slot array that the Greycast transformer uses.
namespace slot {
inline constexpr int filterColor = 5, exposure = 21, blackpoint = 22, whiteAlert = 23, whiteAlertColor = 24,
                     blackAlert = 25, blackAlertColor = 26, offset = 28, greenMagenta = 29, lights = 31,
                     midtones = 32, darks = 33, yellowBlue = 35, useZoneF = 36, zoneColorF = 37, useZoneD = 40,
                     zoneColorD = 41, useZoneB = 50, zoneColorB = 51, useZoneE = 54, zoneColorE = 55, wratten = 59,
                     brightnessRange = 61, darkLimit = 63, lightLimit = 66, target = 67, softness = 69,
                     zoneColorC = 70, useZoneC = 73, orangeCyan = 76, pickedColor = 77, changeToColor = 82,
                     autoFilter = 84, autoExposure = 85, maskOutOfRange = 87, maskColor = 88, previewMode = 89,
                     method = 100, liveUpdate = 104, useZoneA = 110, zoneColorA = 111, largePick = 114,
                     histogramType = 130, histogramZoom = 134, antiPosterize = 137, adjustA = 201, adjustB = 202,
                     adjustC = 203, adjustD = 204, adjustE = 205, adjustF = 206;
} // namespace slot

namespace greycast {

inline constexpr int32_t kMethodCount = 10;
inline constexpr RGBColor kMidGrey{16448, 16448, 16448};
inline constexpr RGBColor kWhite{32768, 32768, 32768};

// Tags of the dialog's controls the rows name.
namespace tag {
inline constexpr int32_t method = 900, exposure = 1001, offset = 1002, blackpoint = 1003, autoExposure = 3200,
                         lights = 1202, midtones = 1203, darks = 1204, whiteAlert = 3201, blackAlert = 3202,
                         strength = 1505, wratten = 1305, useRange = 3280, darkLimit = 1490, lightLimit = 1491,
                         target = 1492, softness = 1493, maskOutOfRange = 3281, antiPosterize = 1401;
} // namespace tag

// The words the dialog shows for the keys the macros below write; the grey-pick panes name pick
// i by its target grey, which changes with the method.
inline constexpr param_rows::RowText kLabels[] = {
    {"Expr", "Exposure"},
    {"Offs", "Offset"},
    {"Bpnt", "Black point"},
    {"Lite", "Lights"},
    {"Midt", "Midtones"},
    {"Drks", "Darks"},
    {"OrCy", "Filter colour: orange - cyan"},
    {"GrMg", "Filter colour: green - magenta"},
    {"YeBl", "Filter colour: yellow - blue"},
    {"CoFi", "Correction filter number"},
    {"AuPC", "Automatic correction strength"},
    {"FilR", "Filter colour, red"},
    {"FilG", "Filter colour, green"},
    {"FilB", "Filter colour, blue"},
    {"PkCR", "Picked colour, red"},
    {"PkCG", "Picked colour, green"},
    {"PkCB", "Picked colour, blue"},
    {"ChTR", "Change-to colour, red"},
    {"ChTG", "Change-to colour, green"},
    {"ChTB", "Change-to colour, blue"},
    {"DkLm", "Dark limit"},
    {"LtLm", "Light limit"},
    {"Targ", "Target"},
    {"Soft", "Softness"},
    {"HsAP", "Anti-posterize"},
    {"ZnAB", "Use pick 1"},
    {"AdjA", "Pick 1 adjustment"},
    {"ZACR", "Pick 1 colour, red"},
    {"ZACG", "Pick 1 colour, green"},
    {"ZACB", "Pick 1 colour, blue"},
    {"ZnBB", "Use pick 2"},
    {"AdjB", "Pick 2 adjustment"},
    {"ZBCR", "Pick 2 colour, red"},
    {"ZBCG", "Pick 2 colour, green"},
    {"ZBCB", "Pick 2 colour, blue"},
    {"ZnCB", "Use pick 3"},
    {"AdjC", "Pick 3 adjustment"},
    {"ZCCR", "Pick 3 colour, red"},
    {"ZCCG", "Pick 3 colour, green"},
    {"ZCCB", "Pick 3 colour, blue"},
    {"ZnDB", "Use pick 4"},
    {"AdjD", "Pick 4 adjustment"},
    {"ZDCR", "Pick 4 colour, red"},
    {"ZDCG", "Pick 4 colour, green"},
    {"ZDCB", "Pick 4 colour, blue"},
    {"ZnEB", "Use pick 5"},
    {"AdjE", "Pick 5 adjustment"},
    {"ZECR", "Pick 5 colour, red"},
    {"ZECG", "Pick 5 colour, green"},
    {"ZECB", "Pick 5 colour, blue"},
    {"ZnFB", "Use pick 6"},
    {"AdjF", "Pick 6 adjustment"},
    {"ZFCR", "Pick 6 colour, red"},
    {"ZFCG", "Pick 6 colour, green"},
    {"ZFCB", "Pick 6 colour, blue"},
};
inline constexpr param_rows::RowText kUnits[] = {{"Expr", "hundredths of a stop"}};

} // namespace greycast

// A plain integer key of the settings file and descriptors, also in the registry at `place`.
#define GC_INT_ROW(fieldName, fileName, k, lo, hi, def, place, ann, slotName, tagValue, flags)                 \
  {QL_FIELD(fieldName), .name = fileName, .key = k, .min = lo, .max = hi, .value = def,                      \
   .store = kFiled | kScripted | kSaved | (flags), .saved = place, .announced = ann, .tag = tagValue,         \
   .label = param_rows::TextOfKey(greycast::kLabels, k), .slot = slotName,                                   \
   .unit = param_rows::TextOfKey(greycast::kUnits, k)}

// The three integer mirrors of a colour: in files and descriptors only, 0..255; the dialog shows
// them as the colour of the swatch `swatch`.
#define GC_MIRROR_ROWS(r, g, b, nameR, nameG, nameB, keyR, keyG, keyB, ann, def, swatch, more)                 \
  {QL_FIELD(r), .name = nameR, .key = keyR, .min = 0, .max = 255, .value = def,                               \
   .store = kFiled | kScripted | kOwnControl | (more), .announced = (ann), .tag = swatch,                             \
   .label = param_rows::TextOfKey(greycast::kLabels, keyR), .slot = -1},                 \
  {QL_FIELD(g), .name = nameG, .key = keyG, .min = 0, .max = 255, .value = def,                               \
   .store = kFiled | kScripted | kOwnControl | (more), .announced = (ann) + 1, .tag = swatch,                         \
   .label = param_rows::TextOfKey(greycast::kLabels, keyG), .slot = -1},             \
  {QL_FIELD(b), .name = nameB, .key = keyB, .min = 0, .max = 255, .value = def,                               \
   .store = kFiled | kScripted | kOwnControl | (more), .announced = (ann) + 2, .tag = swatch,                         \
   .label = param_rows::TextOfKey(greycast::kLabels, keyB), .slot = -1}

// One grey pick's rows, in file order: its use switch, its adjustment and its colour's mirrors; its
// colour itself lives in the registry. The dialog shows pick i (0 = A) in every grey pane, the
// six-greys pane's controls standing for them.
#define GC_ZONE_ROWS(Z, i, ann, useSaved, adjSaved, colorSaved)                                                \
  {QL_FIELD(useZone##Z), .name = "UseZone" #Z "----", .key = "Zn" #Z "B",                                    \
   .store = kFiled | kScripted | kSaved | kOwnControl, .saved = useSaved, .announced = (ann) + 3,             \
   .tag = 5151 + (i), .label = param_rows::TextOfKey(greycast::kLabels, "Zn" #Z "B"), .slot = slot::useZone##Z}, \
  {QL_FIELD(adjust##Z), .name = "Adjust" #Z "-----", .key = "Adj" #Z, .min = -100, .max = 100,               \
   .store = kFiled | kScripted | kSaved | kOwnControl, .saved = adjSaved, .announced = (ann) + 4,             \
   .tag = 1640 + (i), .label = param_rows::TextOfKey(greycast::kLabels, "Adj" #Z), .slot = slot::adjust##Z},  \
  GC_MIRROR_ROWS(zone##Z##RValue, zone##Z##GValue, zone##Z##BValue, "Zone" #Z "RValue-", "Zone" #Z "GValue-",  \
                 "Zone" #Z "BValue-", "Z" #Z "CR", "Z" #Z "CG", "Z" #Z "CB", ann, 128, 5170 + (i), 0),         \
  {QL_FIELD(zoneColor##Z), .key = "Z" #Z "Co", .color = greycast::kMidGrey, .store = kSaved,                  \
   .saved = colorSaved, .slot = slot::zoneColor##Z}

// One row per field, in settings-file order (green-magenta before yellow-blue there). The
// registry's places and the announced keys keep their own orders.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(method), .name = "Method------", .key = "Char", .enumType = "ShMt", .min = 0,
     .max = greycast::kMethodCount - 1, .store = kFiled | kScripted | kSaved | kOwnControl, .saved = 4,
     .announced = 12, .tag = greycast::tag::method, .label = "Method",
     .enumValues = "ShM1 ShM2 ShM3 ShM4 ShM5 ShM6 ShM7 ShM8 ShMA ShM9", .slot = slot::method,
     .enumMeanings = "Automatic, from the lights|Automatic, from the midtones|Automatic, whole image|Correction filters|Pick a colour|Three greys|Three greys, light|Four greys|Four greys, mid|Six greys"},
    GC_INT_ROW(exposure, "Exposure----", "Expr", -999, 999, 0, 5, 0, slot::exposure, greycast::tag::exposure,
               kOwnControl),
    {QL_FIELD(autoExposure), .name = "AutoExposure", .key = "AtEx", .store = kFiled | kScripted | kSaved,
     .saved = 41, .announced = 2, .tag = greycast::tag::autoExposure, .label = "Automatic exposure",
     .slot = slot::autoExposure},
    GC_INT_ROW(offset, "Offset------", "Offs", -100, 100, 0, 6, 3, slot::offset, greycast::tag::offset, 0),
    GC_INT_ROW(blackpoint, "Blackpoint--", "Bpnt", 0, 100, 0, 7, 1, slot::blackpoint, greycast::tag::blackpoint, 0),
    GC_INT_ROW(lights, "Lights------", "Lite", 0, 100, 100, 8, 4, slot::lights, greycast::tag::lights, 0),
    GC_INT_ROW(midtones, "Midtones----", "Midt", 0, 100, 100, 9, 5, slot::midtones, greycast::tag::midtones, 0),
    GC_INT_ROW(darks, "Darks-------", "Drks", 0, 100, 100, 10, 6, slot::darks, greycast::tag::darks, 0),
    // Two panes show the filter-colour sliders: the controller moves them; the tag names one.
    GC_INT_ROW(orangeCyan, "OrangeCyan--", "OrCy", -100, 100, 0, 11, 7, slot::orangeCyan, 1502, kOwnControl),
    GC_INT_ROW(greenMagenta, "GreenMagenta", "GrMg", -100, 100, 0, 13, 9, slot::greenMagenta, 1504, kOwnControl),
    GC_INT_ROW(yellowBlue, "YellowBlue--", "YeBl", -100, 100, 0, 12, 8, slot::yellowBlue, 1503, kOwnControl),
    GC_INT_ROW(wratten, "Wratten-----", "CoFi", -20, 20, 0, 14, 10, slot::wratten, greycast::tag::wratten,
               kShownByRule),
    GC_INT_ROW(autoFilter, "AutoFilter--", "AuPC", 0, 100, 100, 15, 11, slot::autoFilter, greycast::tag::strength,
               0),
    // The filter colour the dialog computes and shows in its swatch: the pass works from the
    // filter sliders and the method's own terms.
    GC_MIRROR_ROWS(filterColorR, filterColorG, filterColorB, "FiltercolorR", "FiltercolorG", "FiltercolorB", "FilR",
                   "FilG", "FilB", 19, 128, 5201, kReadByDialogOnly),
    GC_MIRROR_ROWS(pickedColorR, pickedColorG, pickedColorB, "PickedColorR", "PickedColorG", "PickedColorB", "PkCR",
                   "PkCG", "PkCB", 13, 255, 3311, 0),
    GC_MIRROR_ROWS(changeToR, changeToG, changeToB, "ChangeToR---", "ChangeToG---", "ChangeToB---", "ChTR", "ChTG",
                   "ChTB", 16, 255, 3310, 0),
    GC_ZONE_ROWS(A, 0, 22, 46, 20, 35),
    GC_ZONE_ROWS(B, 1, 27, 47, 21, 36),
    GC_ZONE_ROWS(C, 2, 32, 48, 22, 37),
    GC_ZONE_ROWS(D, 3, 37, 49, 23, 38),
    GC_ZONE_ROWS(E, 4, 42, 50, 24, 39),
    GC_ZONE_ROWS(F, 5, 47, 51, 25, 40),
    {QL_FIELD(largePick), .name = "LargePick---", .key = "PicB", .value = 1,
     .store = kFiled | kScripted | kSaved | kOwnControl | kReadByDialogOnly, .saved = 52, .announced = 52, .tag = 5150,
     .label = "Average 5 x 5 pixels",
     .slot = slot::largePick},
    {QL_FIELD(brightnessRange), .name = "BrightnessRa", .key = "BrtB", .store = kFiled | kScripted | kSaved,
     .saved = 44, .announced = 53, .tag = greycast::tag::useRange, .label = "Limit to a brightness range",
     .slot = slot::brightnessRange},
    GC_INT_ROW(darkLimit, "DarkLimit---", "DkLm", 0, 255, 0, 16, 54, slot::darkLimit, greycast::tag::darkLimit,
               kShownByRule),
    GC_INT_ROW(lightLimit, "LightLimit--", "LtLm", 0, 255, 255, 17, 55, slot::lightLimit,
               greycast::tag::lightLimit, kShownByRule),
    GC_INT_ROW(target, "Target------", "Targ", 0, 255, 128, 18, 56, slot::target, greycast::tag::target,
               kShownByRule),
    GC_INT_ROW(softness, "Softness----", "Soft", 0, 100, 0, 19, 57, slot::softness, greycast::tag::softness, 0),
    GC_INT_ROW(antiPosterize, "Antiposteriz", "HsAP", 0, 100, 0, 26, 58, slot::antiPosterize,
               greycast::tag::antiPosterize, kShownByRule),
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    {QL_FIELD(histogramType), .key = "HTpP", .min = 0, .max = 4, .store = kSaved | kShownByRule, .saved = 27,
     .tag = 3401, .slot = slot::histogramType},
    // The pane divides by the zoom.
    {QL_FIELD(histogramZoom), .key = "HsZm", .min = 1, .max = 10, .value = 1, .store = kSaved | kShownByRule,
     .saved = 28, .tag = 1402, .slot = slot::histogramZoom},
    {QL_FIELD(whiteAlertColor), .key = "WhtA", .color = {32768, 0, 0}, .store = kSaved, .saved = 29,
     .slot = slot::whiteAlertColor},
    {QL_FIELD(blackAlertColor), .key = "BlkA", .color = {32768, 32768, 0}, .store = kSaved, .saved = 30,
     .slot = slot::blackAlertColor},
    {QL_FIELD(filterColor), .key = "Filt", .color = greycast::kMidGrey, .store = kSaved, .saved = 31,
     .slot = slot::filterColor},
    {QL_FIELD(maskColor), .key = "Mask", .color = {0, 32768, 0}, .store = kSaved, .saved = 32,
     .slot = slot::maskColor},
    {QL_FIELD(changeToColor), .key = "ChTo", .color = greycast::kWhite, .store = kSaved, .saved = 33,
     .slot = slot::changeToColor},
    {QL_FIELD(pickedColor), .key = "PkCl", .color = greycast::kWhite, .store = kSaved, .saved = 34,
     .slot = slot::pickedColor},
    {QL_FIELD(whiteAlert), .key = "WhtB", .store = kSaved, .saved = 42, .tag = greycast::tag::whiteAlert,
     .slot = slot::whiteAlert},
    {QL_FIELD(blackAlert), .key = "BlkB", .store = kSaved, .saved = 43, .tag = greycast::tag::blackAlert,
     .slot = slot::blackAlert},
    {QL_FIELD(maskOutOfRange), .key = "MasB", .store = kSaved, .saved = 45, .tag = greycast::tag::maskOutOfRange,
     .slot = slot::maskOutOfRange},
};

#undef GC_ZONE_ROWS
#undef GC_MIRROR_ROWS
#undef GC_INT_ROW

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// The colours from their integer mirrors, and the mirrors from the colours.
void ColorsToColor(Parameters* params);
void ColorToColors(Parameters* params);

// RGB and CMYK at 8 and 16 bits: every method reads and writes three samples a pixel.
inline constexpr int32_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeRGB48,
                                             plugInModeCMYK64};

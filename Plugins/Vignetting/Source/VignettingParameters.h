// The Vignetting plug-in's settings: one record, described to the framework by its rows below.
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
  int32_t tabIndex;     // the tab view's item, 1
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  int32_t corners;        // strength of the corner term, 50
  int32_t cornerSize;     // 40
  int32_t radius;         // of the corrected circle, 50
  int32_t spread;         // hot-spot spread, 0
  int32_t contrast;       // of the transition, 0
  int32_t extreme;        // extreme vignetting, 0
  int32_t diffusion;      // random dither of the transition, 50
  int32_t raiseEdges;     // the edge and centre amounts, all 0
  int32_t lowerEdges;
  int32_t brightenEdges;
  int32_t darkenEdges;    // or make them transparent
  int32_t raiseCentre;
  int32_t lowerCentre;
  int32_t brightenCentre;
  int32_t darkenCentre;   // or make it transparent
  int32_t lights;         // the correction's weight by tone, 100 each
  int32_t midtones;
  int32_t darks;
  DropperPoint dropper;   // picked by the dialog only

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // 1, 8, 9, 10, 12, 15
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12

  RGBColor whitesAlertColor; // (32768, 0, 0)
  RGBColor blacksAlertColor; // (32768, 32768, 0)
  Boolean useTransparency;   // the darken amounts lower the opacity instead, 0
  Boolean transparencyAllowed; // a layer with transparency, not CMYK or Lab: from the image at start
  Boolean whitesAlert;       // 0
  Boolean blacksAlert;       // 0
};

namespace slot {
inline constexpr int useTransparency = 0, radius = 1, raiseEdges = 2, lowerCentre = 3, lowerEdges = 4,
                     raiseCentre = 5, diffusion = 6, brightenEdges = 7, darkenCentre = 8, darkenEdges = 9,
                     brightenCentre = 10, contrast = 19, spread = 20, extreme = 21, whitesAlertColor = 26,
                     blacksAlertColor = 27, lights = 31, midtones = 32, darks = 33, blacksAlert = 41,
                     whitesAlert = 42, corners = 60, cornerSize = 61, liveUpdate = 88, previewMode = 89;
} // namespace slot

// Amounts in percent. The radius stays below the extreme setting plus 200, so the working radius
// never divides by zero; the tone weights reach 200 for extrapolation.
#define VIGNETTING_AMOUNT_ROW(field_, name_, key_, saved_, announced_, tag_, label_)                        \
  {QL_FIELD(field_), .name = name_, .key = key_, .min = 0, .max = 100, .store = kFiled | kScripted | kSaved, \
   .saved = saved_, .announced = announced_, .tag = tag_, .label = label_, .slot = slot::field_}

inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(radius), .name = "Radius------", .key = "RadP", .min = 0, .max = 100, .value = 50,
     .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 0, .tag = 1003, .label = "Radius",
     .slot = slot::radius},
    {QL_FIELD(diffusion), .name = "Diffusion---", .key = "Diff", .min = 0, .max = 100, .value = 50,
     .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 1, .tag = 1007, .label = "Diffusion",
     .slot = slot::diffusion},
    VIGNETTING_AMOUNT_ROW(raiseEdges, "RaiseEdges--", "REdg", 7, 2, 1008, "Raise edges"),
    VIGNETTING_AMOUNT_ROW(lowerCentre, "LowerCentre-", "LowC", 8, 3, 1013, "Lower centre"),
    VIGNETTING_AMOUNT_ROW(lowerEdges, "LowerEdges--", "LowE", 9, 4, 1009, "Lower edges"),
    VIGNETTING_AMOUNT_ROW(raiseCentre, "RaiseCentre-", "RCen", 10, 5, 1012, "Raise centre"),
    VIGNETTING_AMOUNT_ROW(brightenEdges, "BrightenEdge", "BrtE", 11, 6, 1010, "Brighten edges"),
    VIGNETTING_AMOUNT_ROW(darkenCentre, "DarkenCentre", "DarC", 12, 7, 1015, "Darken centre"),
    VIGNETTING_AMOUNT_ROW(darkenEdges, "DarkenEdges-", "DarE", 13, 8, 1011, "Darken edges"),
    VIGNETTING_AMOUNT_ROW(brightenCentre, "BrightenCent", "BrtC", 14, 9, 1014, "Brighten centre"),
    {QL_FIELD(useTransparency), .name = "UseTranspare", .key = "Trns", .store = kFiled | kScripted | kSaved,
     .saved = 20, .announced = 10, .tag = 901, .label = "Use transparency", .slot = slot::useTransparency},
    {QL_FIELD(lights), .name = "Lights------", .key = "Lite", .min = 0, .max = 200, .value = 100,
     .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 11, .tag = 1202, .label = "Lights",
     .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones----", .key = "MidT", .min = 0, .max = 200, .value = 100,
     .store = kFiled | kScripted | kSaved, .saved = 16, .announced = 12, .tag = 1203, .label = "Midtones",
     .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks-------", .key = "Dark", .min = 0, .max = 200, .value = 100,
     .store = kFiled | kScripted | kSaved, .saved = 17, .announced = 13, .tag = 1204, .label = "Darks",
     .slot = slot::darks},
    // Scripted and filed but kept in no registry place: a new record starts them from the defaults.
    {QL_FIELD(corners), .name = "Corners-----", .key = "Corn", .min = 0, .max = 100, .value = 50,
     .store = kFiled | kScripted, .announced = 14, .tag = 1001, .label = "Corners", .slot = slot::corners},
    {QL_FIELD(cornerSize), .name = "CornerSize--", .key = "CnSz", .min = 0, .max = 100, .value = 40,
     .store = kFiled | kScripted, .announced = 15, .tag = 1002, .label = "Corner size", .slot = slot::cornerSize},
    {QL_FIELD(spread), .name = "HotSpotSpred", .key = "Sprd", .min = -100, .max = 100, .store = kFiled | kScripted,
     .announced = 16, .tag = 1004, .label = "Hot-spot spread", .slot = slot::spread},
    {QL_FIELD(contrast), .name = "Contrast----", .key = "Cont", .min = -100, .max = 100, .store = kFiled | kScripted,
     .announced = 17, .tag = 1005, .label = "Contrast", .slot = slot::contrast},
    {QL_FIELD(extreme), .name = "ExtremeVignt", .key = "ExVt", .min = 0, .max = 100, .store = kFiled | kScripted,
     .announced = 18, .tag = 1006, .label = "Extreme vignetting", .slot = slot::extreme},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(tabIndex), .key = "Tab2", .min = 0, .max = 2, .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_WHITES_ALERT_ROWS(22, 19, 3201),
    QL_BLACKS_ALERT_ROWS(21, 18, 3202),
};

#undef VIGNETTING_AMOUNT_ROW

// The image fields InitParameters derives from a host image mode (and, for transparency, from the
// host's filter case).
void SetImageModeFields(Parameters* params, int32_t imageMode);

// Whether the darken amounts may act on transparency: a layer with transparency, neither CMYK nor Lab.
bool TransparencyAllowed(int32_t imageMode, int32_t filterCase);

// Grey, duotone, RGB, CMYK and Lab at 8 and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalAndMultichannelModes};

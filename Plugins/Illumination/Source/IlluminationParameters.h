// The Illumination plug-in's settings: one record, described to the framework by its rows below.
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

  int32_t direction;        // degrees of the lit side: 0 top, 90 right, -90 left, +-180 bottom; 0
  int32_t contrast;         // the relighting weight reaches contrast / 100 on the lit side, 50
  int32_t raiseExposure;    // on the lit side, 50
  int32_t reduceExposure;   // on the far side, 50
  int32_t raiseBrightness;  // on the lit side; with `transparency` the fade-out amount, 0
  int32_t reduceBrightness; // on the far side, 0
  int32_t lights;           // tonal-zone weights, percent, 100
  int32_t midtones;
  int32_t darks;
  int32_t histogramChannel; // histogram pane 0..4, 0
  int32_t histogramScale;   // 1
  DropperPoint dropper;     // picked image point, from the dialog only
  RGBColor blacksAlertColor; // (32768, 32768, 0)
  RGBColor whitesAlertColor; // (32768, 0, 0)
  Boolean showDirection;    // the preview's direction line, 1
  Boolean transparency;     // 0
  Boolean blacksAlert;      // 0
  Boolean whitesAlert;      // 0

  // From the host, recomputed at every start.
  Boolean hasTransparency; // the filter case is above 2: a layer with transparency
  Boolean isGreyLike;      // 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean isRGB;           // 3, 11
  Boolean isCMYK;          // 4, 13
  Boolean isLab;           // 9, 12
};

// Control slots of the shared 256-slot array that the Illumination transformer uses.
namespace slot {
inline constexpr int direction = 0, showDirection = 1, contrast = 2, raiseExposure = 3, reduceExposure = 4,
                     raiseBrightness = 5, reduceBrightness = 6, transparency = 7, histogramChannel = 10,
                     histogramScale = 14, whitesAlertColor = 26, blacksAlertColor = 27, lights = 31, midtones = 32,
                     darks = 33, blacksAlert = 41, whitesAlert = 42, liveUpdate = 88, previewMode = 89;
} // namespace slot

// One row per field, in settings-file order. A direction is taken up to a turn either way and
// brought onto the circle -180..180 on its way to the transformer.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(direction), .name = "direction---", .key = "Gl01", .min = -360, .max = 360, .store = kFiled | kScripted | kSaved, .saved = 4,
      .announced = 0, .tag = 1001, .label = "Direction", .slot = slot::direction},
    {QL_FIELD(showDirection), .name = "showdirectio", .key = "ShDr", .value = 1, .store = kFiled | kScripted | kSaved | kReadByDialogOnly,
      .saved = 17, .announced = 1, .tag = 3301, .label = "Show direction in the preview", .slot = slot::showDirection},
    {QL_FIELD(contrast), .name = "contrast----", .key = "Gl02", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 2, .tag = 1002, .label = "Contrast",
      .slot = slot::contrast},
    {QL_FIELD(raiseExposure), .name = "raiseexposur", .key = "Gl03", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 3, .tag = 1003, .label = "Raise exposure",
      .slot = slot::raiseExposure},
    {QL_FIELD(reduceExposure), .name = "reduceexposu", .key = "Gl04", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 4, .tag = 1007, .label = "Reduce exposure",
      .slot = slot::reduceExposure},
    {QL_FIELD(raiseBrightness), .name = "raisebrightn", .key = "Gl05", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 5, .tag = 1005, .label = "Raise brightness",
      .slot = slot::raiseBrightness},
    {QL_FIELD(reduceBrightness), .name = "reducebright", .key = "Gl06", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 6, .tag = 1006, .label = "Reduce brightness",
      .slot = slot::reduceBrightness},
    {QL_FIELD(transparency), .name = "transparency", .key = "Trns", .store = kFiled | kScripted | kSaved, .saved = 18,
      .announced = 7, .tag = 3302, .label = "Fade the lit side through the transparency", .slot = slot::transparency},
    {QL_FIELD(blacksAlert), .name = "blackalert--", .key = "BlAl", .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 19,
      .announced = 8, .tag = 3202, .label = "Show clipped blacks", .slot = slot::blacksAlert},
    {QL_FIELD(whitesAlert), .name = "whitealert--", .key = "WhAl", .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 20,
      .announced = 9, .tag = 3201, .label = "Show clipped whites", .slot = slot::whitesAlert},
    {QL_FIELD(lights), .name = "Lights------", .key = "Lite", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 10, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones----", .key = "MidT", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 11, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks-------", .key = "Dark", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 12, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    QL_HISTOGRAM_ROWS(13),
    {QL_FIELD(blacksAlertColor), .key = "BlCl", .color = param_rows::kBlacksAlertColor, .store = kSaved,
      .saved = 15, .slot = slot::blacksAlertColor},
    {QL_FIELD(whitesAlertColor), .key = "WhCl", .color = param_rows::kWhitesAlertColor, .store = kSaved,
      .saved = 16, .slot = slot::whitesAlertColor},
};

// The fields InitParameters derives from the host's image mode and filter case.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalAndMultichannelModes};

// The Levels plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/DropperPoint.h"

struct Parameters {
  // The framework's dialog-state header.
  Boolean liveUpdate;    // the preview follows every change, 1; stored nowhere
  int32_t previewMode;   // split preview 0..4, default 1
  Point windowPosition;  // (-1, -1): not placed yet
  Point windowSize;      // (-1, -1)
  Boolean estimateTime;  // 1

  // Four blocks of dark, light and balance: channels 1, 2, 3 (red, green, blue; cyan, magenta,
  // yellow in CMYK; L, a, b in Lab) and luminance. Dark and light in 8-bit steps 0..255 at every
  // depth (light counted down from white), 0; balance 0..255, 128 neutral.
  int32_t redDark;
  int32_t redLight;
  int32_t redBalance;
  int32_t greenDark;
  int32_t greenLight;
  int32_t greenBalance;
  int32_t blueDark;
  int32_t blueLight;
  int32_t blueBalance;
  int32_t luminanceDark;
  int32_t luminanceLight;
  int32_t luminanceBalance;

  int32_t alertThreshold;    // clipping alerts, tenths of a percent 0..999, 10; stored nowhere
  RGBColor blacksAlertColor; // (32768, 32768, 0)
  RGBColor whitesAlertColor; // (32768, 0, 0)
  int32_t histogramChannel;  // histogram popup choice 0..4, 0
  int32_t histogramScale;    // histogram zoom 1..10, 1
  DropperPoint dropper;      // picked by the dialog only
  Boolean blacksAlert;       // 0
  Boolean whitesAlert;       // 0

  // From the host's image mode, recomputed at every start.
  Boolean isGreyLike; // modes 1, 8, 9, 10, 12, 15 (Lab included)
  Boolean is8Bit;
  Boolean isRGB;      // 3, 11
  Boolean isCMYK;     // 4, 13
  Boolean isLab;      // 9, 12
  double depthScale;  // host values per 8-bit step: 1 or 32768 / 255
};

// Control slots of the shared 256-slot array that the Levels transformer uses; each block's dark,
// light and balance are consecutive.
namespace slot {
inline constexpr int redDark = 2, redLight = 3, redBalance = 4, greenDark = 8, greenLight = 9, greenBalance = 10,
                     blueDark = 14, blueLight = 15, blueBalance = 16, luminanceDark = 25, luminanceLight = 26,
                     luminanceBalance = 27;
inline constexpr int blacksAlert = 40, blacksAlertColor = 41, whitesAlert = 42, whitesAlertColor = 43,
                     alertThreshold = 47, previewMode = 89, histogramScale = 214, histogramChannel = 217;
} // namespace slot

// One row per field, in settings-file order: the framework's tables, the clamp ranges, the defaults
// and the dialog's plain controls all follow from these.
inline constexpr ParamRow kParameterRows[] = {
    // The pixel formulas assume amounts and balances in 0..255.
    {QL_FIELD(redDark), .name = "DarkRed-----", .key = "RDar", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 4, .announced = 0, .tag = 1001, .label = "Red dark",
      .slot = slot::redDark},
    {QL_FIELD(redLight), .name = "LightRed----", .key = "RLit", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 1, .tag = 1002, .label = "Red light",
      .slot = slot::redLight},
    {QL_FIELD(redBalance), .name = "BalanceRed--", .key = "RBal", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 2, .tag = 1003, .label = "Red balance",
      .slot = slot::redBalance},
    {QL_FIELD(greenDark), .name = "DarkGreen---", .key = "GDar", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 3, .tag = 1004, .label = "Green dark",
      .slot = slot::greenDark},
    {QL_FIELD(greenLight), .name = "LightGreen--", .key = "GLit", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 4, .tag = 1005, .label = "Green light",
      .slot = slot::greenLight},
    {QL_FIELD(greenBalance), .name = "BalanceGreen", .key = "GBal", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 5, .tag = 1006, .label = "Green balance",
      .slot = slot::greenBalance},
    {QL_FIELD(blueDark), .name = "DarkBlue----", .key = "BDar", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 6, .tag = 1007, .label = "Blue dark",
      .slot = slot::blueDark},
    {QL_FIELD(blueLight), .name = "LightBlue---", .key = "BLit", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 7, .tag = 1008, .label = "Blue light",
      .slot = slot::blueLight},
    {QL_FIELD(blueBalance), .name = "BalanceBlue-", .key = "BBal", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 8, .tag = 1009, .label = "Blue balance",
      .slot = slot::blueBalance},
    {QL_FIELD(luminanceDark), .name = "DarkLuminanc", .key = "LDar", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 9, .tag = 1010, .label = "Luminance dark",
      .slot = slot::luminanceDark},
    {QL_FIELD(luminanceLight), .name = "LightLuminan", .key = "LLit", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 10, .tag = 1011, .label = "Luminance light",
      .slot = slot::luminanceLight},
    {QL_FIELD(luminanceBalance), .name = "BalanceLumin", .key = "LBal", .min = 0, .max = 255, .value = 128,
      .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 11, .tag = 1012, .label = "Luminance balance",
      .slot = slot::luminanceBalance},
    {QL_FIELD(liveUpdate), .value = 1},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(alertThreshold), .min = 0, .max = 999, .value = 10, .slot = slot::alertThreshold},
    QL_HISTOGRAM_ROWS(16),
    QL_BLACKS_ALERT_ROWS(20, 18, 3202),
    QL_WHITES_ALERT_ROWS(21, 19, 3201),
    {QL_FIELD(is8Bit), .value = 1},
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 216;

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// The modes the pixel path handles, as Info.json lists them: RGB, CMYK and multichannel at 8 and 16
// bits. It takes three colour planes from every pixel, which one-plane images (grey, duotone) do not
// have; Lab is refused, since its L, a and b would be levelled as red, green and blue.
inline constexpr int32_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeRGB48,
                                             plugInModeCMYK64,   plugInModeMultichannel, plugInModeDeepMultichannel};
inline constexpr char kFilterName[] = "Levels";

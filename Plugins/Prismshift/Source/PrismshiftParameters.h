// The Prismshift plug-in's settings: one record, described to the framework by its rows below. It
// has no preview mode: the dialog offers no split preview.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRows.h"

struct Parameters {
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  // Lateral correction per channel: hundredths of a pixel at the picture's border, positive
  // enlarging the channel about the centre.
  int32_t redCyan;
  int32_t greenMagenta;
  int32_t blueYellow;
  // Sharpening strength per channel, 0: off.
  int32_t sharpenRed;
  int32_t sharpenGreen;
  int32_t sharpenBlue;
};

namespace slot {
inline constexpr int redCyan = 1, greenMagenta = 2, blueYellow = 3, sharpenRed = 7, sharpenGreen = 8,
                     sharpenBlue = 9, liveUpdate = 88;
} // namespace slot

// The lateral amounts stay within what the dialog shows with one integer digit (-9.9 .. 9.9 pixels);
// the sharpening stays where the kernel's divisor is positive.
inline constexpr int32_t kMaxLateral = 990, kMaxSharpening = 405;

#define PRISMSHIFT_ROW(field_, name_, key_, lo, hi, saved_, announced_, tag_, label_, dialog_)                   \
  {QL_FIELD(field_), .name = name_, .key = key_, .min = lo, .max = hi,                                          \
   .store = kFiled | kScripted | kSaved | (dialog_),                                                             \
   .saved = saved_, .announced = announced_, .tag = tag_, .label = label_, .slot = slot::field_,             \
   .unit = param_rows::TextOfKey(kUnits, key_)}

inline constexpr param_rows::RowText kUnits[] = {{"RdCy", "hundredths of a pixel at the border"},
                                                  {"GrMg", "hundredths of a pixel at the border"},
                                                  {"BlYl", "hundredths of a pixel at the border"}};

// The lateral fields show pixels with one decimal, set by the controller.
inline constexpr ParamRow kParameterRows[] = {
    PRISMSHIFT_ROW(redCyan, "RedCyan-----", "RdCy", -kMaxLateral, kMaxLateral, 3, 0, 1001, "Red/cyan",
                   kNoTextField),
    PRISMSHIFT_ROW(greenMagenta, "GreenMagenta", "GrMg", -kMaxLateral, kMaxLateral, 4, 1, 1002, "Green/magenta",
                   kNoTextField),
    PRISMSHIFT_ROW(blueYellow, "BlueYellow--", "BlYl", -kMaxLateral, kMaxLateral, 5, 2, 1003, "Blue/yellow",
                   kNoTextField),
    PRISMSHIFT_ROW(sharpenRed, "SharpenRed--", "ShRd", 0, kMaxSharpening, 6, 3, 1004, "Sharpen red", 0u),
    PRISMSHIFT_ROW(sharpenGreen, "SharpenGreen", "ShGr", 0, kMaxSharpening, 7, 4, 1005, "Sharpen green", 0u),
    PRISMSHIFT_ROW(sharpenBlue, "SharpenBlue-", "ShBl", 0, kMaxSharpening, 8, 5, 1006, "Sharpen blue", 0u),
    {QL_FIELD(windowPosition), .key = "WinP", .value = -1, .store = kSavedDialog, .saved = 0},
    {QL_FIELD(windowSize), .key = "WinS", .value = -1, .store = kSavedDialog, .saved = 1},
    {QL_FIELD(estimateTime), .key = "EPTm", .value = 1, .store = kSavedDialog, .saved = 2},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
};

#undef PRISMSHIFT_ROW

void SetImageModeFields(Parameters* params, int32_t imageMode);

// RGB and CMYK at 8 and 16 bits: the pass scales the first three samples of a pixel about the
// centre as red, green and blue. Lab is refused: its a and b would be moved off the lightness they
// belong to, which fringes every edge with colour instead of taking the fringes away.
inline constexpr int32_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeRGB48,
                                             plugInModeCMYK64};
inline constexpr char kFilterName[] = "Prismshift";

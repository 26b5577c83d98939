// The Glasswarp plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // 1; the transform has no split preview and never reads it
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  int32_t selectedTab;  // the dialog's distortion tab, kept equal to distortionType
  Boolean estimateTime; // 1

  int32_t previewGrid;   // 0: none; n: n + 1 cells each way drawn into the preview, 3
  int32_t narrowWidth;   // reshapes the correction along each edge, 0
  int32_t fillMethod;    // KhMt index: how zoom to fit fills stretched gaps, 0
  int32_t distortionType; // RhMt index: 0 symmetric, 1 vertical and horizontal, 2 Pan; 1
  int32_t amount;        // multiplies every strength; 0 is no correction; 1
  int32_t method;        // ShMt index: the post filter, 0 none
  int32_t barrelPincushion; // symmetric: below 0 barrel, above 0 pincushion; the post filter's strength
  int32_t verticalBarrel;
  int32_t horizontalBarrel;
  int32_t verticalPincushion;
  int32_t horizontalPincushion;
  int32_t upDown;     // centre shift in 1/210 of the height, positive upward
  int32_t leftRight;  // centre shift in 1/210 of the width, positive to the right
  int32_t horizontalSqueeze; // Pan: percent of the half width
  int32_t squeezeShape;      // Pan: percent of the cosine profile against the straight one
  int32_t panVerticalBarrel;
  int32_t panUpDown;
  Boolean zoomToFit;  // stretch outward instead of leaving white borders, 1
  Boolean liveUpdate; // the preview follows every change, 1; stored nowhere
};

namespace slot {
inline constexpr int verticalBarrel = 1, verticalPincushion = 2, upDown = 3, horizontalBarrel = 6,
                     horizontalPincushion = 7, leftRight = 8, method = 10, distortionType = 12,
                     barrelPincushion = 16, previewGrid = 18, zoomToFit = 19, amount = 20, narrowWidth = 24,
                     horizontalSqueeze = 26, squeezeShape = 27, panVerticalBarrel = 28, panUpDown = 29,
                     fillMethod = 31, liveUpdate = 88, previewMode = 89;
} // namespace slot

namespace glasswarp {
// The ranges the transform is laid out for. With every strength up to kMaxStrength and the amount
// up to kMaxAmount, a contracting stage moves an edge by less than the distance to the centre even
// at the strongest narrow-width profile (about 556 of 511), so its bands stay inside the line and
// its map has no holes; |narrow width| up to 200 keeps the pincushion profile non-negative. A
// centre stays 5/210 of the side away from either edge (no division by a zero extent); the
// squeeze stays below 2/pi of the half width, where its cosine profile still moves columns in
// order; |BarP| of 100 keeps both post-filter divisors positive.
inline constexpr int32_t kMaxStrength = 100, kMaxAmount = 9, kMaxShift = 100, kMaxNarrowWidth = 200,
                         kMaxSqueeze = 60, kMaxGrid = 20;
} // namespace glasswarp

#define GLASSWARP_ROW(field_, name_, key_, lo, hi, def, saved_, announced_, tag_, label_)                   \
  {QL_FIELD(field_), .name = name_, .key = key_, .min = lo, .max = hi, .value = def,                        \
   .store = kFiled | kScripted | kSaved, .saved = saved_, .announced = announced_, .tag = tag_,             \
   .label = label_, .slot = slot::field_}

inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(method), .name = "Method------", .key = "Samp", .enumType = "ShMt", .min = 0, .max = 2,
     .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 0, .tag = 909, .label = "Sharpening",
     .enumValues = "ShM1 ShM2 ShM3", .slot = slot::method,
     .enumMeanings = "None|Limited to the neighbourhood|Plain"},
    {QL_FIELD(distortionType), .name = "Symmetric---", .key = "DtTp", .enumType = "RhMt", .min = 0, .max = 2,
     .value = 1, .store = kFiled | kScripted | kSaved | kOwnControl, .saved = 20, .announced = 1,
     .label = "Distortion type", .enumValues = "RhM1 RhM2 RhM3", .slot = slot::distortionType,
     .enumMeanings = "Symmetric|Vertical and horizontal|Pan"},
    {QL_FIELD(fillMethod), .name = "Auto--------", .key = "AtWt", .enumType = "KhMt", .min = 0, .max = 2,
     .store = kFiled | kScripted | kSaved, .saved = 21, .announced = 2, .tag = 910, .label = "Fill method",
     .enumValues = "KhM1 KhM3 KhM2", .slot = slot::fillMethod,
     .enumMeanings = "Median|Median (alternate)|Two-sample"},
    {QL_FIELD(zoomToFit), .name = "Zoom--------", .key = "Z2Ft", .value = 1, .store = kFiled | kScripted | kSaved,
     .saved = 22, .announced = 3, .tag = 905, .label = "Zoom to fit", .slot = slot::zoomToFit},
    GLASSWARP_ROW(amount, "Amount------", "Dist", 0, glasswarp::kMaxAmount, 1, 6, 4, 1005, "Amount"),
    GLASSWARP_ROW(barrelPincushion, "BarPinc-----", "BarP", -glasswarp::kMaxStrength, glasswarp::kMaxStrength, 0,
                  5, 5, 1017, "Barrel/pincushion"),
    GLASSWARP_ROW(verticalBarrel, "VBar--------", "BarV", 0, glasswarp::kMaxStrength, 0, 8, 6, 1006,
                  "Vertical barrel"),
    GLASSWARP_ROW(verticalPincushion, "VPin--------", "PinV", 0, glasswarp::kMaxStrength, 0, 10, 7, 1007,
                  "Vertical pincushion"),
    GLASSWARP_ROW(upDown, "UpDown------", "UpDn", -glasswarp::kMaxShift, glasswarp::kMaxShift, 0, 12, 8, 1008,
                  "Vertical centre up/down"),
    GLASSWARP_ROW(horizontalBarrel, "HBar--------", "BarH", 0, glasswarp::kMaxStrength, 0, 9, 9, 1009,
                  "Horizontal barrel"),
    GLASSWARP_ROW(horizontalPincushion, "HPin--------", "PinH", 0, glasswarp::kMaxStrength, 0, 11, 10, 1010,
                  "Horizontal pincushion"),
    GLASSWARP_ROW(leftRight, "LeftRight---", "LfRt", -glasswarp::kMaxShift, glasswarp::kMaxShift, 0, 13, 11, 1011,
                  "Horizontal centre left/right"),
    // The grid travels in settings files and the registry, never in descriptors.
    {QL_FIELD(previewGrid), .name = "Grid--------", .key = "PrvG", .min = 0, .max = glasswarp::kMaxGrid,
     .value = 3, .store = kFiled | kSaved, .saved = 14, .tag = 1012, .slot = slot::previewGrid},
    GLASSWARP_ROW(narrowWidth, "NarrowWi----", "NrWd", -glasswarp::kMaxNarrowWidth, glasswarp::kMaxNarrowWidth, 0,
                  15, 12, 1003, "Narrow width"),
    GLASSWARP_ROW(horizontalSqueeze, "HorSqueeze--", "HSqz", 0, glasswarp::kMaxSqueeze, 0, 16, 13, 1015,
                  "Horizontal squeeze"),
    GLASSWARP_ROW(squeezeShape, "AdjSqueeze--", "ASqz", 0, 100, 0, 17, 14, 1016, "Squeeze shape"),
    GLASSWARP_ROW(panVerticalBarrel, "PanVBar-----", "PBrV", 0, glasswarp::kMaxStrength, 0, 18, 15, 1013,
                  "Pan vertical barrel"),
    GLASSWARP_ROW(panUpDown, "PanUpDown---", "PUpD", -glasswarp::kMaxShift, glasswarp::kMaxShift, 0, 19, 16, 1014,
                  "Pan centre up/down"),
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(selectedTab), .key = "Tab1", .min = 0, .max = 2, .value = 0, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
};

#undef GLASSWARP_ROW

void SetImageModeFields(Parameters* params, int32_t imageMode);

// Grey, duotone, RGB, CMYK and Lab at 8 and 16 bits: the whole-image read takes every colour
// plane of these modes in the order the write puts them back.
inline constexpr int32_t kAcceptedModes[] = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor,
                                             plugInModeDuotone,   plugInModeLabColor, plugInModeGray16,
                                             plugInModeRGB48,     plugInModeLab48,    plugInModeCMYK64,
                                             plugInModeDuotone16,
                                             plugInModeMultichannel, plugInModeDeepMultichannel};

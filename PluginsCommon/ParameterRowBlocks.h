// Row blocks the filters' tables share, each with the filter's own registry places and tags. A block
// expands inside a filter's kParameterRows, where QL_FIELD names that filter's Parameters and
// `slot::` its control slots; registry-only rows may stand anywhere, since only filed rows keep an
// order.
#pragma once

#include "PluginsCommon/ParameterRows.h"

// The framework's dialog state in the registry's first four places; the preview mode also travels
// to the transformer.
#define QL_DIALOG_STATE_ROWS                                                                                   \
  {QL_FIELD(windowPosition), .key = "WinP", .value = -1, .store = kSavedDialog, .saved = 0},                   \
  {QL_FIELD(windowSize), .key = "WinS", .value = -1, .store = kSavedDialog, .saved = 1},                       \
  {QL_FIELD(estimateTime), .key = "EPTm", .value = 1, .store = kSavedDialog, .saved = 2},                      \
  {QL_FIELD(previewMode), .key = "PrvM", .min = 0, .max = 4, .value = 1, .store = kSavedDialog, .saved = 3,    \
   .slot = slot::previewMode}

// The histogram's popup and zoom in two consecutive registry places. The rescaling divides by the
// zoom, hence its floor of 1.
#define QL_HISTOGRAM_ROWS(firstSaved)                                                                          \
  {QL_FIELD(histogramChannel), .key = "HTpP", .min = 0, .max = 4, .store = kSaved | kShownByRule,              \
   .saved = (firstSaved), .tag = 3401, .slot = slot::histogramChannel},                                        \
  {QL_FIELD(histogramScale), .key = "HsZm", .min = 1, .max = 10, .value = 1, .store = kSaved | kShownByRule,   \
   .saved = (firstSaved) + 1, .tag = 1402, .slot = slot::histogramScale}

// One side of the clipping alerts: its switch (a check box) and its colour, each in its registry place.
//   QL_BLACKS_ALERT_ROWS(switch place, colour place, switch tag)
#define QL_ALERT_ROWS_(side, alertKey, colorKey, defaultColor, alertSaved, colorSaved, alertTag)                \
  {QL_FIELD(side##Alert), .key = alertKey, .store = kSaved, .saved = (alertSaved), .tag = (alertTag),          \
   .slot = slot::side##Alert},                                                                                 \
  {QL_FIELD(side##AlertColor), .key = colorKey, .color = defaultColor, .store = kSaved, .saved = (colorSaved), \
   .slot = slot::side##AlertColor}
#define QL_BLACKS_ALERT_ROWS(alertSaved, colorSaved, alertTag) \
  QL_ALERT_ROWS_(blacks, "BlAl", "BlCl", param_rows::kBlacksAlertColor, alertSaved, colorSaved, alertTag)
#define QL_WHITES_ALERT_ROWS(alertSaved, colorSaved, alertTag) \
  QL_ALERT_ROWS_(whites, "WhAl", "WhCl", param_rows::kWhitesAlertColor, alertSaved, colorSaved, alertTag)

// The colour that paints out-of-range pixels in the preview.
#define QL_MASK_COLOR_ROW(place)                                                                    \
  {QL_FIELD(maskColor), .key = "Mask", .color = param_rows::kMaskColor, .store = kSaved, .saved = (place), \
   .slot = slot::maskColor}

namespace param_rows {

inline constexpr RGBColor kBlacksAlertColor{32768, 32768, 0};
inline constexpr RGBColor kWhitesAlertColor{32768, 0, 0};
inline constexpr RGBColor kMaskColor{25700, 0, 8224};

} // namespace param_rows

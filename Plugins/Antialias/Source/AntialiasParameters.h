// The Antialias plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/ImageModes.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  int32_t amount;      // strength of the blend along a step, percent: 80
  int32_t maxTrailOff; // longest run followed along a step, pixels; also the tile margin: 6
  int32_t edge;        // a difference of at least 110 - edge (8-bit units) is an edge: 70
  int32_t jag;         // a difference of at most jag (8-bit units) is alike: 70
  // From the host's record, recomputed at every start: the filter case (6 and above as 1).
  int32_t hostFilterCase;
  RGBColor maskColor;       // changed pixels in the preview while showChanged: (32768, 0, 0)
  Boolean showChanged;      // 0
  Boolean transparentEdges; // smooth only the edges of the layer's transparency: 0
  Boolean singleChannel;    // from the image mode: grey or duotone, 8 or 16 bits
  Boolean hasTransparency;  // from the filter case: the layer has transparency
  Boolean doublePass;       // run the smoothing a second time over its own result: 0
};

// Control slots of the shared 256-slot array that the Antialias transformer uses.
namespace slot {
inline constexpr int amount = 0, edge = 1, jag = 2, maxTrailOff = 9, transparentEdges = 10, showChanged = 11,
                     maskColor = 12, doublePass = 13, liveUpdate = 88, previewMode = 89;
} // namespace slot

// The longest trail: it is also the margin read around every tile and twice it the context of every
// band, and a negative one would put the margin's write-back outside the tile buffer.
inline constexpr int32_t kLongestTrail = 30;

// One row per field, in settings-file order. The blend weights stay within 200 up to amount 100 (the
// transparency weight is 1.6 x amount). DblP is announced beside the keys of the tables: a record
// writes it, a replay must read it back.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(amount), .name = "Amount------", .key = "AmtP", .min = 0, .max = 100, .value = 80,
      .store = kFiled | kScripted | kSaved, .saved = 4, .announced = 0, .tag = 1001, .label = "Amount",
      .slot = slot::amount},
    {QL_FIELD(maxTrailOff), .name = "MaxTrailOff-", .key = "Maxx", .min = 0, .max = kLongestTrail, .value = 6,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 1, .tag = 1002, .label = "Trail length",
      .slot = slot::maxTrailOff},
    {QL_FIELD(showChanged), .name = "ShowChanged-", .key = "ShCh",
      .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 9, .announced = 2, .tag = 1,
      .label = "Show changed pixels", .slot = slot::showChanged},
    {QL_FIELD(edge), .name = "Edge--------", .key = "Edge", .min = 0, .max = 110, .value = 70,
      .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 3, .tag = 1003, .label = "Edge",
      .slot = slot::edge},
    {QL_FIELD(jag), .name = "Jag---------", .key = "Jags", .min = 0, .max = 100, .value = 70,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 4, .tag = 1005, .label = "Jag",
      .slot = slot::jag},
    {QL_FIELD(transparentEdges), .name = "TranspEdgesO", .key = "Tran",
      .store = kFiled | kScripted | kSaved | kShownByRule,
      .saved = 10, .announced = 5, .tag = 2, .label = "Transparent edges only",
      .slot = slot::transparentEdges},
    {QL_FIELD(doublePass), .name = "DoublePass--", .key = "DblP", .store = kFiled | kScripted | kSaved,
      .saved = 11, .announced = 6, .tag = 4, .label = "Double pass", .slot = slot::doublePass},
    {QL_FIELD(maskColor), .key = "Mask", .color = {32768, 0, 0}, .store = kSaved | kOwnControl, .saved = 8,
      .tag = 3, .slot = slot::maskColor},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    {QL_FIELD(hostFilterCase), .value = 1},
    {QL_FIELD(singleChannel)},
    {QL_FIELD(hasTransparency)},
};

// The modes the pixel path handles, as Info.json lists them: grey, duotone, RGB, CMYK and Lab at 8
// and 16 bits. Every plane is smoothed on its own, so any plane count works.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalAndMultichannelModes};

// The fields InitParameters derives from the host's image mode and filter case.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// The Posterizer plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  int32_t valueDivisions; // tonal levels, 3; 0: tones unquantised
  int32_t hueDivisions;   // hue sectors, 3; 0: hues unquantised
  int32_t selectionShift; // the sector grid's rotation in percent of a sector, 0
  int32_t amount;         // percent of the output mixed over the source, 100
  int32_t hueChange;      // every hue's rotation in percent of a half turn, 0
  int32_t outputMode;     // 0..12, the ShMt enumeration's index
  Boolean blackPoint;     // the darkest level pulled to black, 0
  Boolean whitePoint;     // the brightest level stretched to white, 0

  // From the host's image mode at every start: grey, duotone or Lab (1, 8, 9, 10, 12, 15).
  Boolean greyOrLabImage;
  Boolean hasHue; // its opposite: the hue keys are recorded
};

namespace slot {
inline constexpr int valueDivisions = 1, hueDivisions = 2, hueChange = 3, blackPoint = 4, whitePoint = 5,
                     selectionShift = 6, outputMode = 12, amount = 14, liveUpdate = 88, previewMode = 89;
} // namespace slot

// Ranges keep the sector search short and every product of the pass within 64 bits: up to 64
// levels and sectors, the shift a sector and the change a half turn either way.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(valueDivisions), .name = "valueDivisio", .key = "ValD", .min = 0, .max = 64, .value = 3,
     .store = kFiled | kScripted | kSaved, .saved = 4, .announced = 0, .tag = 1001, .label = "Value divisions",
     .slot = slot::valueDivisions},
    {QL_FIELD(blackPoint), .name = "useBlackPoin", .key = "Blak", .store = kFiled | kScripted | kSaved, .saved = 10,
     .announced = 1, .tag = 3303, .label = "Use black point", .slot = slot::blackPoint},
    {QL_FIELD(whitePoint), .name = "useWhitePoin", .key = "Wite", .store = kFiled | kScripted | kSaved, .saved = 11,
     .announced = 2, .tag = 3304, .label = "Use white point", .slot = slot::whitePoint},
    {QL_FIELD(hueDivisions), .name = "hueDivisions", .key = "HueD", .min = 0, .max = 64, .value = 3,
     .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 3, .recordedWhile = QL_OFFSET(hasHue),
     .tag = 1003, .label = "Hue divisions", .slot = slot::hueDivisions},
    {QL_FIELD(selectionShift), .name = "selectionShi", .key = "SeSh", .min = -100, .max = 100,
     .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 4, .recordedWhile = QL_OFFSET(hasHue),
     .tag = 1000, .label = "Selection shift", .slot = slot::selectionShift},
    {QL_FIELD(hueChange), .name = "hueChange---", .key = "HueC", .min = -100, .max = 100,
     .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 5, .recordedWhile = QL_OFFSET(hasHue),
     .tag = 1006, .label = "Hue change", .slot = slot::hueChange},
    {QL_FIELD(amount), .name = "amount------", .key = "Amnt", .min = 0, .max = 100, .value = 100,
     .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 6, .tag = 1005, .label = "Amount",
     .slot = slot::amount},
    {QL_FIELD(outputMode), .name = "mode--------", .key = "OMde", .enumType = "ShMt", .min = 0, .max = 12,
     .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 7, .tag = 3305, .label = "Output mode",
     .enumValues = "ShM1 ShM2 ShM3 ShM4 ShM5 ShM6 ShM7 ShM8 ShM9 ShMA ShMB ShMC ShMD", .slot = slot::outputMode,
     .enumMeanings = "Posterized|Multiply|Screen|Overlay|Soft light|Hard light|Darken|Lighten|Add|Colour dodge|Burn|Reflect|Square root"},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
};

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// Grey, duotone, RGB, CMYK and Lab at 8 and 16 bits. Multichannel images are refused: with one or
// two channels the colour path would read samples the pixel does not have.
inline constexpr int32_t kAcceptedModes[] = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor,
                                             plugInModeDuotone,   plugInModeLabColor, plugInModeGray16,
                                             plugInModeRGB48,     plugInModeLab48,    plugInModeCMYK64,
                                             plugInModeDuotone16,
                                             plugInModeMultichannel, plugInModeDeepMultichannel};

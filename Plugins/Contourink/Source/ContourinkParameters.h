// The Contourink plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstddef>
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

  int32_t Thrh; // edge threshold in 8-bit levels, 220
  int32_t Widt; // line width in pixels, 1
  int32_t Dirc; // direction of the one-direction method, degrees 0..180, 45
  int32_t NFlt; // noise filter of the Laplacian method, 8-bit levels, 20

  // Each colour in two forms: the host colour (registry, dialog, pass) and its three 8-bit
  // integers (descriptors, settings files).
  RGBColor FCol;          // line colour, black
  RGBColor BCol;          // background colour, white
  RGBColor hostForeColor; // the host's colours at start: what the colour reset goes back to
  RGBColor hostBackColor;
  int32_t FClR, FClG, FClB;
  int32_t BClR, BClG, BClB;

  int32_t BlWt; // 1 black lines on white, 0 the two colours; the registry holds it as a boolean
  int32_t CLnM; // clean-up method 0..4
  int32_t Edge; // edge method 0..2
  Boolean Tran; // transparent background, on layers with editable transparency only

  // From the host at every start.
  Boolean transparencyAvailable; // filter case 4 or 5
  Boolean greyImage;             // modes 1, 8, 10, 15
  // Named, so that the record has no tail padding: a copy of it carries no stray bytes.
  uint8_t unused[1];
};
static_assert(offsetof(Parameters, unused) + 1 == sizeof(Parameters));

// Control slots of the shared 256-slot array that the Contourink transformer reads.
namespace slot {
inline constexpr int Thrh = 0, Dirc = 3, BlWt = 8, lineColour = 11, backgroundColour = 12, NFlt = 17, Edge = 19,
                     CLnM = 20, liveUpdate = 88, previewMode = 89;
} // namespace slot

namespace contourink {

// Edge methods and clean-ups, by their index.
enum EdgeMethod : int32_t { kLaplacian = 0, kOneDirection = 1, kAllAround = 2 };
enum CleanUp : int32_t { kNoCleanUp = 0, kCornerRemoval = 1, kRunEndTrimming = 2, kWidening = 3, kNarrowing = 4 };

// A width of 30 keeps the per-pixel search short and the rows a strip reads around it few; the
// threshold and noise filter stay 8-bit levels.
inline constexpr int32_t kMaxWidth = 30;

// Dialog tags.
inline constexpr int32_t kNoiseSlider = 1003, kThresholdSlider = 1004, kWidthSlider = 1005, kDirectionSlider = 1006;
inline constexpr int32_t kMethodPopup = 3500, kCleanUpPopup = 3501;
inline constexpr int32_t kOutputGroup = 903, kBlackOnWhiteRadio = 904, kChosenColoursRadio = 905;
inline constexpr int32_t kLineSwatch = 3309, kBackgroundSwatch = 3310, kTransparentBox = 906;
inline constexpr int32_t kResetSettingsButton = 900, kResetColoursButton = 901;

} // namespace contourink

namespace contourink {
inline constexpr param_rows::RowText kColourLabels[] = {
    {"FClR", "Line colour, red"},         {"FClG", "Line colour, green"},       {"FClB", "Line colour, blue"},
    {"BClR", "Background colour, red"},   {"BClG", "Background colour, green"}, {"BClB", "Background colour, blue"},
};
} // namespace contourink

// An 8-bit colour integer of descriptors and settings files; the dialog moves it with its swatch.
#define QL_CONTOURINK_COLOUR_INT(f, fieldName, place, def, swatch)                                  \
  {QL_FIELD(f), .name = fieldName, .key = #f, .min = 0, .max = 255, .value = def,                   \
   .store = kFiled | kScripted | kOwnControl, .announced = place, .tag = swatch,                    \
   .label = param_rows::TextOfKey(contourink::kColourLabels, #f)}

// One row per field, in settings-file order.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(Edge), .name = "Method------", .key = "Edge", .enumType = "ShMt", .min = 0, .max = 2,
     .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 9, .tag = contourink::kMethodPopup,
     .label = "Edge method", .enumValues = "ShM0 ShM1 ShM2", .slot = slot::Edge,
     .enumMeanings = "Laplacian with noise filter|One direction|All around"},
    {QL_FIELD(NFlt), .name = "Quietpix----", .key = "NFlt", .min = 0, .max = 255, .value = 20,
     .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 13, .tag = contourink::kNoiseSlider,
     .label = "Noise filter", .slot = slot::NFlt},
    {QL_FIELD(Thrh), .name = "Threshold---", .key = "Thrh", .min = 0, .max = 255, .value = 220,
     .store = kFiled | kScripted | kSaved, .saved = 4, .announced = 0, .tag = contourink::kThresholdSlider,
     .label = "Threshold", .slot = slot::Thrh},
    {QL_FIELD(Widt), .name = "Width-------", .key = "Widt", .min = 1, .max = contourink::kMaxWidth, .value = 1,
     .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 1, .tag = contourink::kWidthSlider,
     .label = "Line width"},
    {QL_FIELD(Dirc), .name = "Direction---", .key = "Dirc", .min = 0, .max = 180, .value = 45,
     .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 2, .tag = contourink::kDirectionSlider,
     .label = "Direction", .slot = slot::Dirc},
    {QL_FIELD(BlWt), .name = "OutputColor-", .key = "BlWt", .enumType = "OtCl", .min = 0, .max = 1, .value = 1,
     .store = kFiled | kScripted | kOwnControl, .announced = 10, .tag = contourink::kBlackOnWhiteRadio,
     .label = "Output colours", .enumValues = "ShM4 ShM3", .slot = slot::BlWt,
     .enumMeanings = "Chosen colours|Black on white"},
    QL_CONTOURINK_COLOUR_INT(FClR, "ForeColorRED", 3, 0, contourink::kLineSwatch),
    QL_CONTOURINK_COLOUR_INT(FClG, "ForeColorGRN", 4, 0, contourink::kLineSwatch),
    QL_CONTOURINK_COLOUR_INT(FClB, "ForeColorBLU", 5, 0, contourink::kLineSwatch),
    QL_CONTOURINK_COLOUR_INT(BClR, "BackColorRED", 6, 255, contourink::kBackgroundSwatch),
    QL_CONTOURINK_COLOUR_INT(BClG, "BackColorGRN", 7, 255, contourink::kBackgroundSwatch),
    QL_CONTOURINK_COLOUR_INT(BClB, "BackColorBLU", 8, 255, contourink::kBackgroundSwatch),
    {QL_FIELD(Tran), .name = "TransBack---", .key = "Tran", .store = kFiled | kScripted | kSaved | kOwnControl,
     .saved = 13, .announced = 11, .tag = contourink::kTransparentBox, .label = "Transparent background"},
    {QL_FIELD(CLnM), .name = "CleanUpMethd", .key = "CLnM", .enumType = "Clen", .min = 0, .max = 4,
     .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 12, .tag = contourink::kCleanUpPopup,
     .label = "Clean-up method", .enumValues = "CLM4 CLM2 CLM3 CLM1 CLM5", .slot = slot::CLnM,
     .enumMeanings = "None|Corner removal|Run-end trimming|Widening|Narrowing"},
    // The registry's own rows: the colours, and the output choice as a boolean item whose read
    // the hooks widen back to the whole integer.
    {QL_FIELD(FCol), .key = "FCol", .color = {0, 0, 0}, .store = kSaved | kOwnControl, .saved = 10,
     .tag = contourink::kLineSwatch, .slot = slot::lineColour},
    {QL_FIELD(BCol), .key = "BCol", .color = {32768, 32768, 32768}, .store = kSaved | kOwnControl, .saved = 11,
     .tag = contourink::kBackgroundSwatch, .slot = slot::backgroundColour},
    {.field = QL_OFFSET(BlWt), .type = kParamBoolean, .key = "BlWt", .value = 1, .store = kSaved | kOwnControl,
     .saved = 12},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
};

#undef QL_CONTOURINK_COLOUR_INT

// The two colour forms: the integers to the host colours, and back.
void ColorsToColor(Parameters* params);
void ColorToColors(Parameters* params);
RGBColor Convert8bitTo16bitPSM(int32_t red, int32_t green, int32_t blue);

// The fields derived from the host: its colours, the transparency and the image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// Grey, duotone, RGB, CMYK and multichannel at 8 and 16 bits. Multichannel images of one or two
// channels are refused: the colour path would read samples the pixel does not have. Lab is refused:
// its lines and background would be written into L, a and b as red, green and blue.
inline constexpr int32_t kAcceptedModes[] = {plugInModeGrayScale, plugInModeRGBColor,     plugInModeCMYKColor,
                                             plugInModeDuotone,   plugInModeGray16,       plugInModeRGB48,
                                             plugInModeCMYK64,    plugInModeDuotone16,    plugInModeMultichannel,
                                             plugInModeDeepMultichannel};
inline constexpr char kFilterName[] = "Contourink";

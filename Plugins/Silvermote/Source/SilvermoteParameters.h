// The Silvermote plug-in's settings: one record, described to the framework by its rows below. Two
// grains, each with its own switch: a luminance grain (one field shared by the colour channels,
// moving the pixel's luminance) and a colour grain (one field per colour channel).
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1

  int32_t lumIntensity;   // percent, 50
  int32_t lumSize;        // tenths of the size the dialog shows, 50 = 5.0
  int32_t lumContrast;    // percent, 50
  int32_t lumSoftness;    // percent, 50; 100 leaves the field as generated
  int32_t lumLights;      // the grain's weight by tone, percent, 100 each
  int32_t lumMidtones;
  int32_t lumDarks;
  int32_t colorIntensity; // the same for the colour grain
  int32_t colorSize;
  int32_t colorContrast;
  int32_t colorSoftness;
  int32_t colorLights;    // also raises the photo response's top for both grains above 100
  int32_t colorMidtones;
  int32_t colorDarks;
  Boolean lumPhotoMode;   // strongest in the midtones, 1
  Boolean colorPhotoMode; // 1
  Boolean grainOnly;      // the preview shows a grain field instead of the result, 0
  Boolean showLumGrain;   // with grainOnly: the luminance field, 1
  Boolean showColorGrain; // with grainOnly: the colour field, 0
  Boolean lumGrain;       // the luminance grain is on, 1
  Boolean colorGrain;     // the colour grain is on, 1
  Boolean greyImage;      // from the host's image mode at every start: no colour grain
  Boolean liveUpdate;     // the preview follows every change, 1; stored nowhere
};

namespace slot {
inline constexpr int lumContrast = 10, lumSize = 11, lumIntensity = 12, grainOnly = 13, lumPhotoMode = 14,
                     lumGrain = 18, lumSoftness = 20, showLumGrain = 21, showColorGrain = 22, lumLights = 31,
                     lumMidtones = 32, lumDarks = 33, colorGrain = 50, colorSize = 55, colorIntensity = 56,
                     colorPhotoMode = 58, colorSoftness = 60, colorContrast = 64, colorLights = 68,
                     colorMidtones = 69, colorDarks = 70, liveUpdate = 88, previewMode = 89;
} // namespace slot

// The ranges keep every product of the grain arithmetic inside 32 bits: the size term k x b, the
// photo top (lights - 100) x 128, the weight times a sample and the contrast pull (mid - g)^2 x c
// (formed in 64 bits, its quotient back in 32). Sizes are tenths up to 99.9, what the dialog's
// field shows with two integer digits; softness and contrast are shares of 100.
inline constexpr int32_t kMaxIntensity = 100, kMaxSize = 999, kMaxShare = 100, kMaxWeight = 200;

#define SILVERMOTE_ROW(field_, name_, key_, hi, value_, saved_, announced_, tag_, label_, while_, flags_)    \
  {QL_FIELD(field_), .name = name_, .key = key_, .min = 0, .max = hi, .value = value_,                     \
   .store = kFiled | kScripted | kSaved | (flags_), .saved = saved_, .announced = announced_,              \
   .recordedWhile = (while_), .tag = tag_, .label = label_, .slot = slot::field_,                        \
   .unit = param_rows::TextOfKey(kUnits, key_)}
#define SILVERMOTE_SWITCH(field_, name_, key_, value_, saved_, announced_, tag_, label_, while_)             \
  {QL_FIELD(field_), .name = name_, .key = key_, .value = value_, .store = kFiled | kScripted | kSaved,     \
   .saved = saved_, .announced = announced_, .recordedWhile = (while_), .tag = tag_, .label = label_,       \
   .slot = slot::field_}

inline constexpr param_rows::RowText kUnits[] = {{"P002", "tenths of the size shown"},
                                                  {"P009", "tenths of the size shown"}};

inline constexpr int32_t kAlways = -1;
inline constexpr int32_t kWhileLum = QL_OFFSET(lumGrain), kWhileColor = QL_OFFSET(colorGrain);

// The sizes show tenths with one decimal: the controller pairs their slider and field.
inline constexpr ParamRow kParameterRows[] = {
    SILVERMOTE_SWITCH(lumGrain, "BWGrain_____", "P020", 1, 23, 16, 3100, "Luminance grain", kAlways),
    SILVERMOTE_ROW(lumIntensity, "Intensity___", "P001", kMaxIntensity, 50, 4, 0, 1001, "Luminance intensity",
                   kWhileLum, 0u),
    SILVERMOTE_ROW(lumSize, "GrainSize___", "P002", kMaxSize, 50, 5, 1, 1002, "Luminance grain size",
                   kWhileLum, kShownByRule),
    SILVERMOTE_ROW(lumContrast, "ContrastBW__", "P003", kMaxShare, 50, 6, 2, 1003, "Luminance contrast", kWhileLum,
                   0u),
    SILVERMOTE_SWITCH(lumPhotoMode, "PhotoModeBW_", "P015", 1, 18, 7, 3101, "Luminance photo mode", kWhileLum),
    SILVERMOTE_ROW(lumSoftness, "Softness____", "P004", kMaxShare, 50, 7, 3, 1000, "Luminance softness", kWhileLum,
                   0u),
    SILVERMOTE_ROW(lumLights, "Lights______", "P005", kMaxWeight, 100, 8, 4, 1005, "Luminance lights", kAlways, 0u),
    SILVERMOTE_ROW(lumMidtones, "Midtones____", "P006", kMaxWeight, 100, 9, 5, 1006, "Luminance midtones", kAlways,
                   0u),
    SILVERMOTE_ROW(lumDarks, "Darks_______", "P007", kMaxWeight, 100, 10, 6, 1007, "Luminance darks", kAlways, 0u),
    SILVERMOTE_SWITCH(colorGrain, "ColorGrain__", "P021", 1, 24, 17, 4100, "Colour grain", kAlways),
    SILVERMOTE_ROW(colorIntensity, "IntensityCol", "P008", kMaxIntensity, 50, 11, 8, 1008, "Colour intensity",
                   kWhileColor, 0u),
    SILVERMOTE_ROW(colorSize, "grainSizeCol", "P009", kMaxSize, 50, 12, 9, 1009, "Colour grain size",
                   kWhileColor, kShownByRule),
    SILVERMOTE_ROW(colorContrast, "ContrastCol_", "P010", kMaxShare, 50, 13, 10, 1010, "Colour contrast",
                   kWhileColor, 0u),
    SILVERMOTE_SWITCH(colorPhotoMode, "PhotoModeCol", "P016", 1, 19, 15, 4101, "Colour photo mode", kWhileColor),
    SILVERMOTE_ROW(colorSoftness, "SoftnessCol_", "P011", kMaxShare, 50, 14, 11, 1011, "Colour softness",
                   kWhileColor, 0u),
    SILVERMOTE_ROW(colorLights, "LightsCol___", "P012", kMaxWeight, 100, 15, 12, 1012, "Colour lights", kAlways, 0u),
    SILVERMOTE_ROW(colorMidtones, "MidtonesCol_", "P013", kMaxWeight, 100, 16, 13, 1013, "Colour midtones", kAlways,
                   0u),
    SILVERMOTE_ROW(colorDarks, "DarksCol____", "P014", kMaxWeight, 100, 17, 14, 1014, "Colour darks", kAlways, 0u),
    QL_DIALOG_STATE_ROWS,
    // The grain-only preview is the dialog's: kept in the registry, never scripted nor filed.
    {QL_FIELD(grainOnly), .key = "P017", .store = kSaved, .saved = 20, .tag = 5100, .slot = slot::grainOnly},
    {QL_FIELD(showLumGrain), .key = "P018", .value = 1, .store = kSaved | kOwnControl, .saved = 21, .tag = 5102,
     .slot = slot::showLumGrain},
    {QL_FIELD(showColorGrain), .key = "P019", .store = kSaved | kOwnControl, .saved = 22, .tag = 5103,
     .slot = slot::showColorGrain},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
};

#undef SILVERMOTE_ROW
#undef SILVERMOTE_SWITCH

// The grey-like images: one plane, or a grey or duotone mode.
bool IsGreyImage(int32_t imageMode, int32_t planes);

void SetImageModeFields(Parameters* params, int32_t imageMode);

// Grey, duotone, RGB, CMYK and Lab at 8 and 16 bits. Multichannel images are refused: their
// planes carry no colour model the luminance grain could move.
inline constexpr int32_t kAcceptedModes[] = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor,
                                             plugInModeDuotone,   plugInModeLabColor, plugInModeGray16,
                                             plugInModeRGB48,     plugInModeLab48,    plugInModeCMYK64,
                                             plugInModeDuotone16,
                                             plugInModeMultichannel, plugInModeDeepMultichannel};

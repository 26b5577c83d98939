// The Haloclear plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"

// The members have no initialisers, so a plain local Parameters holds indeterminate values; the
// defaults stand in the .value entries of the rows. Rows reach members through QL_FIELD and
// QL_OFFSET, and their order is the settings file's, not the one here: useOne is the first row but
// sits near the end of the record. The numbers are whole dialog units, which fringe::Definition
// holds as factors.
struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  Boolean liveUpdate;   // the preview follows every change, 1; stored nowhere

  // Fringe definition one (kind 4's preset), then two (kind 0's).
  int32_t fromOne;       // hue range start, hue index
  // Under fringe::InHueRange the default 190 to 255 includes both ends. With the start above the
  // end the range wraps: 240 to 10 takes 241..255 and 0..9, leaving out 240 and 10 themselves.
  int32_t toOne;         // hue range end
  // A higher value is stricter: the default 245 allows a difference of 10, 255 allows none and 0
  // allows 255.
  int32_t detailOne;     // 0..255: the allowed first-channel difference is 255 minus this
  // Scales only the three kills. At 0 the weight k in fringe::Correct is 0 and the samples go in
  // unweakened, but desaturation and brightness still act, so 0 does not by itself switch the
  // definition off.
  int32_t effectOne;     // percent
  // The default 60 is a factor of 1.2 and the maximum 100 a factor of 2. Multiplied by a weight of
  // 0.6, the maximum gives 1.2, more than the whole sample, which is why fringe::Correct floors
  // the result at 0.
  int32_t killRedOne;    // fiftieths: 50 is a factor of 1
  // Weaker than the same number on red or blue: fringe::Correct also multiplies it by the squares
  // of saturation and lightness.
  int32_t killGreenOne;
  // The default 15 is a factor of 0.3, so a weight of 0.5 takes 15 percent off the blue sample.
  int32_t killBlueOne;
  // The default 30 keeps 0.7 of the saturation measured after the kills. At 100 the saturation
  // becomes 0 and RgbOf returns a grey of the pixel's lightness.
  int32_t desaturateOne; // percent
  // The range -100..100 gives factors 0.8 to 1.2. Lightness 0.9 at the top setting becomes 1.08,
  // beyond white, and fringe::Correct clamps the rebuilt samples to the depth's range.
  int32_t brightnessOne; // five-hundredths of the lightness
  // The row defaults for hue range, kills and desaturation equal fringe::kFringePresets[4], so a
  // change to that preset needs the same change in the rows. Detail, effect and brightness are not
  // part of a preset. The row is marked kReadByDialogOnly: the kind is a note for the dialog,
  // while the correction's numbers are in the fields above.
  int32_t kindOne;       // the preset the dialog last loaded, 0..4
  // The default range 100 to 150 is about 141 to 212 degrees of hue, the green to cyan kind.
  int32_t fromTwo;
  int32_t toTwo;
  int32_t detailTwo;
  int32_t effectTwo;
  int32_t killRedTwo;
  // The default 50 is a factor of 1 before the extra squares: with saturation 1, lightness 0.5 and
  // full effect the share taken is 0.75 * 0.25, under a fifth of the green sample.
  int32_t killGreenTwo;
  int32_t killBlueTwo;
  // The default 40 keeps 0.6, but saturation never rises through it: a pixel carrying 0.5 whose
  // weakened colour measures 0.9 would get 0.54 and stays at 0.5.
  int32_t desaturateTwo;
  // Lightness is carried on in FringePixel, so the factors multiply where both definitions correct
  // a pixel: 50 and 50 give 1.1 * 1.1 = 1.21.
  int32_t brightnessTwo;
  // Matches kFringePresets[0] as kindOne matches entry 4. Both kinds share the enumeration type
  // ALev and its codes AL00 to AL04, so a new kind has to be added to both rows.
  int32_t kindTwo;
  // Stored as dialog state only, with neither a settings-file name nor a slot.
  int32_t tabIndex; // 1
  // The three weights belong to no single definition: their rows have no recordedWhile, so neither
  // switch keeps them from being recorded.
  int32_t lights;   // the correction's weight by tone, 100 each
  int32_t midtones;
  int32_t darks;
  // The recordedWhile of every definition one row points here. Switching it off leaves the other
  // values in the record and only keeps them from being recorded.
  Boolean useOne;  // 1
  Boolean showOne; // the preview paints the definition's fringe pixels, 1
  // Guards definition two's rows in the same way. Their .announced numbers are definition one's
  // plus 12, but the .saved numbers are shifted by 10, or by 2 for the two Booleans, so neither
  // follows slot::two.
  Boolean useTwo;
  Boolean showTwo;
};

// Definition two's slots are definition one's plus `two`.
namespace slot {
// Definition one's slots 1 to 17 land on 21 to 37, clear of lights at 43. A new slot for
// definition one must stay at 20 or below, or it runs into definition two's.
inline constexpr int two = 20;
inline constexpr int useOne = 1, effectOne = 2, fromOne = 3, toOne = 4, killRedOne = 7, killGreenOne = 8,
                     killBlueOne = 9, detailOne = 12, showOne = 15, desaturateOne = 16, brightnessOne = 17,
                     kindOne = 100;
// kindTwo is the exception to the shift: it is 101, next to kindOne, and not 120. Code that goes
// from one definition to the other by adding `two` must treat the kind separately.
inline constexpr int useTwo = useOne + two, effectTwo = effectOne + two, fromTwo = fromOne + two,
                     toTwo = toOne + two, killRedTwo = killRedOne + two, killGreenTwo = killGreenOne + two,
                     killBlueTwo = killBlueOne + two, detailTwo = detailOne + two, showTwo = showOne + two,
                     desaturateTwo = desaturateOne + two, brightnessTwo = brightnessOne + two, kindTwo = 101;
// These settings exist once, so `two` must not be added to them. A slot does not imply storage:
// liveUpdate has one although its row names no store.
inline constexpr int lights = 43, midtones = 44, darks = 45, liveUpdate = 88, previewMode = 89;
} // namespace slot

// One row per field, in settings-file order. A definition switched off records none of its keys,
// its switch included. Ranges: hues and detail 0..255, kills up to a factor of 2, effect and
// desaturation in percent, the brightness a fifth of the lightness either way, weights in percent.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(useOne), .name = "FringeOne---", .key = "UsF1", .value = 1, .store = kFiled | kScripted | kSaved,
     .saved = 28, .announced = 0, .recordedWhile = QL_OFFSET(useOne), .tag = 3311, .label = "Remove fringe 1",
     .slot = slot::useOne},
    {QL_FIELD(fromOne), .name = "FringeOneFro", .key = "FrF1", .min = 0, .max = 255, .value = 190,
     .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 5, .announced = 1,
     .recordedWhile = QL_OFFSET(useOne), .tag = 1311, .label = "Fringe 1 hue from", .slot = slot::fromOne},
    {QL_FIELD(toOne), .name = "FringeOneTo-", .key = "ToF1", .min = 0, .max = 255, .value = 255,
     .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 6, .announced = 2,
     .recordedWhile = QL_OFFSET(useOne), .tag = 1312, .label = "Fringe 1 hue to", .slot = slot::toOne},
    {QL_FIELD(detailOne), .name = "FringeOneDet", .key = "DtF1", .min = 0, .max = 255, .value = 245,
     .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 4, .recordedWhile = QL_OFFSET(useOne),
     .tag = 1313, .label = "Fringe 1 detail", .slot = slot::detailOne},
    {QL_FIELD(showOne), .name = "ShowFringeOn", .key = "ShF1", .value = 1,
     .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 29, .announced = 3,
     .recordedWhile = QL_OFFSET(useOne), .tag = 3314, .label = "Show fringe 1", .slot = slot::showOne},
    {QL_FIELD(effectOne), .name = "EffectOne---", .key = "EfF1", .min = 0, .max = 100, .value = 100,
     .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 6, .recordedWhile = QL_OFFSET(useOne),
     .tag = 1314, .label = "Fringe 1 effect", .slot = slot::effectOne},
    {QL_FIELD(killRedOne), .name = "KillRedOne--", .key = "KRF1", .min = 0, .max = 100, .value = 60,
     .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 8, .recordedWhile = QL_OFFSET(useOne),
     .tag = 1315, .label = "Fringe 1 kill red", .slot = slot::killRedOne},
    {QL_FIELD(killGreenOne), .name = "KillGreenOne", .key = "KGF1", .min = 0, .max = 100,
     .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 9, .recordedWhile = QL_OFFSET(useOne),
     .tag = 1316, .label = "Fringe 1 kill green", .slot = slot::killGreenOne},
    {QL_FIELD(killBlueOne), .name = "KillBlueOne-", .key = "KBF1", .min = 0, .max = 100, .value = 15,
     .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 10, .recordedWhile = QL_OFFSET(useOne),
     .tag = 1317, .label = "Fringe 1 kill blue", .slot = slot::killBlueOne},
    {QL_FIELD(desaturateOne), .name = "DesaturateOn", .key = "DeF1", .min = 0, .max = 100, .value = 30,
     .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 11, .recordedWhile = QL_OFFSET(useOne),
     .tag = 1318, .label = "Fringe 1 desaturate", .slot = slot::desaturateOne},
    {QL_FIELD(brightnessOne), .name = "BrightnessOn", .key = "BrF1", .min = -100, .max = 100,
     .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 5, .recordedWhile = QL_OFFSET(useOne),
     .tag = 1319, .label = "Fringe 1 brightness", .slot = slot::brightnessOne},
    {QL_FIELD(kindOne), .name = "ComboboxOne-", .key = "FKF1", .enumType = "ALev", .min = 0, .max = 4, .value = 4,
     .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 11, .announced = 7, .recordedWhile = QL_OFFSET(useOne),
     .tag = 3312, .label = "Fringe 1 kind", .enumValues = "AL00 AL01 AL02 AL03 AL04", .slot = slot::kindOne,
     .enumMeanings = "Green to cyan|Cyan to blue|Blue through magenta to red|Blue to magenta|Magenta to red"},
    {QL_FIELD(useTwo), .name = "FringeTwo---", .key = "UsF2", .value = 1, .store = kFiled | kScripted | kSaved,
     .saved = 30, .announced = 12, .recordedWhile = QL_OFFSET(useTwo), .tag = 3301, .label = "Remove fringe 2",
     .slot = slot::useTwo},
    {QL_FIELD(fromTwo), .name = "FringeTwoFro", .key = "FrF2", .min = 0, .max = 255, .value = 100,
     .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 15, .announced = 13,
     .recordedWhile = QL_OFFSET(useTwo), .tag = 1301, .label = "Fringe 2 hue from", .slot = slot::fromTwo},
    {QL_FIELD(toTwo), .name = "FringeTwoTo-", .key = "ToF2", .min = 0, .max = 255, .value = 150,
     .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 16, .announced = 14,
     .recordedWhile = QL_OFFSET(useTwo), .tag = 1302, .label = "Fringe 2 hue to", .slot = slot::toTwo},
    {QL_FIELD(detailTwo), .name = "FringeTwoDet", .key = "DtF2", .min = 0, .max = 255, .value = 245,
     .store = kFiled | kScripted | kSaved, .saved = 17, .announced = 16, .recordedWhile = QL_OFFSET(useTwo),
     .tag = 1303, .label = "Fringe 2 detail", .slot = slot::detailTwo},
    {QL_FIELD(showTwo), .name = "ShowFringeTw", .key = "ShF2", .value = 1,
     .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 31, .announced = 15,
     .recordedWhile = QL_OFFSET(useTwo), .tag = 3304, .label = "Show fringe 2", .slot = slot::showTwo},
    {QL_FIELD(effectTwo), .name = "EffectTwo---", .key = "EfF2", .min = 0, .max = 100, .value = 100,
     .store = kFiled | kScripted | kSaved, .saved = 19, .announced = 18, .recordedWhile = QL_OFFSET(useTwo),
     .tag = 1304, .label = "Fringe 2 effect", .slot = slot::effectTwo},
    {QL_FIELD(killRedTwo), .name = "KillRedTwo--", .key = "KRF2", .min = 0, .max = 100,
     .store = kFiled | kScripted | kSaved, .saved = 22, .announced = 20, .recordedWhile = QL_OFFSET(useTwo),
     .tag = 1305, .label = "Fringe 2 kill red", .slot = slot::killRedTwo},
    {QL_FIELD(killGreenTwo), .name = "KillGreenTwo", .key = "KGF2", .min = 0, .max = 100, .value = 50,
     .store = kFiled | kScripted | kSaved, .saved = 23, .announced = 21, .recordedWhile = QL_OFFSET(useTwo),
     .tag = 1306, .label = "Fringe 2 kill green", .slot = slot::killGreenTwo},
    {QL_FIELD(killBlueTwo), .name = "KillBlueTwo-", .key = "KBF2", .min = 0, .max = 100,
     .store = kFiled | kScripted | kSaved, .saved = 24, .announced = 22, .recordedWhile = QL_OFFSET(useTwo),
     .tag = 1307, .label = "Fringe 2 kill blue", .slot = slot::killBlueTwo},
    {QL_FIELD(desaturateTwo), .name = "DesaturateTw", .key = "DeF2", .min = 0, .max = 100, .value = 40,
     .store = kFiled | kScripted | kSaved, .saved = 20, .announced = 23, .recordedWhile = QL_OFFSET(useTwo),
     .tag = 1308, .label = "Fringe 2 desaturate", .slot = slot::desaturateTwo},
    {QL_FIELD(brightnessTwo), .name = "BrightnessTw", .key = "BrF2", .min = -100, .max = 100,
     .store = kFiled | kScripted | kSaved, .saved = 18, .announced = 17, .recordedWhile = QL_OFFSET(useTwo),
     .tag = 1309, .label = "Fringe 2 brightness", .slot = slot::brightnessTwo},
    {QL_FIELD(kindTwo), .name = "ComboboxTwo-", .key = "FKF2", .enumType = "ALev", .min = 0, .max = 4,
     .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 21, .announced = 19, .recordedWhile = QL_OFFSET(useTwo),
     .tag = 3313, .label = "Fringe 2 kind", .enumValues = "AL00 AL01 AL02 AL03 AL04", .slot = slot::kindTwo,
     .enumMeanings = "Green to cyan|Cyan to blue|Blue through magenta to red|Blue to magenta|Magenta to red"},
    {QL_FIELD(lights), .name = "Lights------", .key = "Lite", .min = 0, .max = 100, .value = 100,
     .store = kFiled | kScripted | kSaved, .saved = 25, .announced = 24, .tag = 1202, .label = "Lights",
     .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones----", .key = "MidT", .min = 0, .max = 100, .value = 100,
     .store = kFiled | kScripted | kSaved, .saved = 26, .announced = 25, .tag = 1203, .label = "Midtones",
     .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks-------", .key = "Dark", .min = 0, .max = 100, .value = 100,
     .store = kFiled | kScripted | kSaved, .saved = 27, .announced = 26, .tag = 1204, .label = "Darks",
     .slot = slot::darks},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(tabIndex), .key = "Tab1", .min = 0, .max = 2, .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
};

// Handed to QL_ROW_HOOKS_MANAGED_BY, which needs it even though its body is empty. A member whose
// value depends on the image mode would be set there.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// RGB and CMYK at 8 and 16 bits: the pass takes the first three samples as red, green and blue.
// Grey has too few samples and Lab's are no colours of that kind.
inline constexpr int32_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeRGB48,
                                             plugInModeCMYK64};

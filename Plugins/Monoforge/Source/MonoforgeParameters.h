// The Monoforge plug-in's settings: one record, described to the framework by its rows below, with
// the film and filter tables the dialog loads into its controls.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRows.h"

// A zone's pick: the grey the conversion makes of it and the source pixel it came from. Only
// `value` travels; the rest lasts as long as the record.
struct ZoneValue {
  // The pixel pass takes this as the zone's centre without scaling it, while the zone's spread is
  // multiplied by the depth factor. It therefore has to be at the depth of the tile being
  // processed.
  int32_t value; // 0..255 in 8-bit previews, 0..32768 in 16-bit ones
  // Samples of the picked pixel, with a as the fourth plane. An enabled zone sends all four
  // through the grey conversion. A disabled one gets a plain weighted grey of r, g and b: 200,
  // 100, 50 gives (15200 + 15000 + 1450) / 255 = 124.
  int32_t r, g, b, a;
  // Full-size units: the marker code divides them by the preview scale, so x = 103 at scale 4
  // lands on column 25.
  int32_t x, y; // image point relative to the filter rectangle
};

// The pixel code reads nearly all of this through the integer slots that FillControlSlots fills,
// not from the record. A new field therefore needs a row for its default, range and storage, and a
// slot if the tiles must see it. The zone picks are the exception: MakeMonoforgeTileData takes
// them straight from here.
struct Parameters {
  // Through its slot this decides which columns are converted and whether the preview shows the
  // source alone. In that last case the conversion, the divider and the markers are skipped, but
  // the histogram is still drawn.
  int32_t PrvM;        // split preview 0..4, 1
  Point WinP;          // (-1, -1): not placed yet
  // Starts at -1 like WinP. Neither has a slot, so the tile code can't depend on the window.
  Point WinS;
  // Dialog state only: kept with the window fields, neither scripted nor given a slot.
  Boolean EPTm;        // 1
  // The row allows 0..2, so a fourth tab would need a wider range there.
  int32_t Tab1;        // the first tab view's item, 1
  // Any value but 0 also silences the highlight and black alerts, because Painted returns after
  // its zone test without reaching them. The row names no store, so the choice isn't kept with the
  // settings.
  int32_t ZoneDisplay; // 0 none, 2 zone colours and pick markers, other: colours only
  // Has no slot: the pixels see only Color, and the popup is the dialog's way to set it. The two
  // defaults have to agree, and they do: entry 5 of the colors table is 768.
  int32_t ColorFilterC; // filter popup 0..7, 5
  // May lie between the popup's colours, since the slider covers the whole scale. It is stored
  // under its own key, so a script that changes only the popup position leaves this number as it
  // was.
  int32_t Color;        // filter colour on the scale -255 (magenta) .. 1279, 768
  // Counts only while AddFilter is on. The pixel pass clamps it to 0..100 once more, which covers
  // a value that didn't come from the slider.
  int32_t Strength;     // percent, 100
  // Has no slot either: a film acts only through the seven sensitivities below. Row 29 of the
  // films table is all zeros, so this default goes with sensitivities left at 0.
  int32_t FilmPresets;  // film popup 0..35 (35: the user's own), 29
  // The order magenta to red is shared by the columns of films and by slots 8 to 14, which
  // SensitivitySliders reads as one run. With all seven at 0 the pixel pass skips the push by hue
  // altogether.
  int32_t MagentaSens, BlueSens, CyanSens, GreenSens, YellowSens, OrangeSens, RedSens;
  // The range 0..50 means grades 0.0 to 5.0, and the default 20 is grade 2.0. The dialog handles
  // it through its own control because the number shown differs from the number stored.
  int32_t Multigrade;   // grade x 10, 20
  // Applied after the exposure, balance and multigrade steps, so it works on a grey those have
  // already moved.
  int32_t Contrast;
  // Reaches ToneFactors right after Contrast in a positional list, so the two are easy to swap by
  // mistake. The spelling matches the twelve-character row name.
  int32_t ContrastLigh;
  // The range -100..100 stands for -1.00 to 1.00, so 50 is shown as 0.50. This is the first tone
  // step, straight after the optional noise.
  int32_t Exposure;     // x 100
  // ToneFactors raises a flag for the balance, and the pixel pass leaves the step out when that
  // flag is down.
  int32_t Balance;
  // The last of the tone steps, so it sees a grey that the shadow step has already changed.
  int32_t Highlight;
  // Runs after both black steps and before the highlights.
  int32_t Shadow;
  // Filed under the name "Umbrafix____" with key "BlDf", unlike its neighbours, whose row names
  // follow the field. Changing that row to match the field would keep existing settings files from
  // being read back.
  int32_t BlackLevel;
  // Goes to ToneFactors unscaled beside the depth factor, so the same 1..255 setting serves 16-bit
  // images too. The row's minimum of 1 must stay, as the black level divides by a value formed
  // from it.
  int32_t GrayInclude;  // on the 8-bit scale, 92
  // One-sided, 0..100. Its row stands after those of the black level and grey inclusion, yet its
  // announced number is 20 against their 21 and 22: file order and announced order are separate
  // and must not be derived from each other.
  int32_t Blackpoint;
  // The loop divides it by 50, giving -2.0 to 2.0, and bends only the first channel with it. It
  // does nothing when the colours are kept or when one channel is converted. In files it comes
  // right after Strength, not here.
  int32_t Tone;
  // The spread is on the 8-bit scale, 0..128 with 20 as default, and is multiplied up for 16-bit
  // tiles. The other three run from -100 to 100.
  int32_t SpreadZoneA, ContrastA, BrightnessA, BallanceA;
  // Same ranges and defaults as zone A. Zone B works on the grey that zone A has left, so a pixel
  // can pass through both.
  int32_t SpreadZoneB, ContrastB, BrightnessB, BallanceB;
  // Tested last when the grey is adjusted, but first when the zone colours are painted.
  int32_t SpreadZoneC, ContrastC, BrightnessC, BallanceC;
  // Strength of the random noise added to the grey before the tone steps, 0..100. At 0 no random
  // number is drawn, so the output repeats exactly from run to run.
  int32_t antiposteriz;
  // Scales the histogram drawn over the preview, 1..10, and has no effect on converted pixels.
  int32_t HsZm;         // histogram zoom, 1
  // Sixteen bits a channel here, but packed to one byte a channel in the slot and widened again to
  // the tile's depth by Unpack. Fine differences between two colours are lost on the way.
  RGBColor ShowZoneAColor, ShowZoneBColor, ShowZoneCColor;
  // Rows without a store, so these come from the table's defaults and not from saved settings.
  // They are packed like the zone colours.
  RGBColor HighlightAlertColor, BlackAlertColor;
  // A row covers only the value of each, recorded while its zone is in use. A scripted run
  // therefore has the centre but not the pixel behind it, which is why the pixel pass relies on
  // the value alone.
  ZoneValue ZoneAValue, ZoneBValue, ZoneCValue;
  // Gates the whole filter: at 0 the conversion gets an empty filter and unweighted sensitivities.
  // The rows of the popup and the colour name this field in recordedWhile, while the strength's
  // row doesn't.
  Boolean AddFilter;
  // Marks greys of 254 and up in 8-bit previews, 32639 and up in 16-bit ones. It is kept in files
  // and the registry, and never changes the final image.
  Boolean HighlightAle;
  // Marks greys up to 1 in 8-bit previews and up to 128 in 16-bit ones. It is tested only when the
  // highlight alert hasn't already claimed the pixel.
  Boolean BlackAlert;
  // Showing has no effect unless the zone is also in use. In a preview a shown zone isn't
  // adjusted, so its colour marks the greys as they enter the zone and not where the adjustment
  // would move them.
  Boolean UseZoneA, ShowZoneA;
  // Where shown zones overlap, this colour hides zone A's and is hidden by zone C's.
  Boolean UseZoneB, ShowZoneB;
  // Unlike the use flags, the show flags have rows with no store, so they don't travel with
  // settings.
  Boolean UseZoneC, ShowZoneC;
  // Has no row, so the table gives it neither default nor storage: it has to be set for each
  // image.
  Boolean ColorImage;   // from the image mode: 0 for grey-like images
  // Two rows write this byte, "ColorMode---" and the later "PreserveColo", so a file holding both
  // ends with the second one's value. When set, the new grey replaces only the brightness, and the
  // histogram counts luminance.
  Boolean ColorMode;    // keep the colours
  // Has no row, and the tile code doesn't consult it: it derives its own CMYK flag from the image
  // mode.
  Boolean CMYKMode;     // from the image mode
  // Turning it off can leave the preview on the source alone. It has a slot but no store, so its
  // row sets it back to 1.
  Boolean LiveUpdate;   // 1
};

// Control slots of the shared 256-slot array that the Monoforge transformer uses.
namespace slot {
// MagentaSens to RedSens must stay consecutive from 8 to 14, because SensitivitySliders counts up
// from the first. The others are looked up by name and may lie anywhere. The array is shared, so a
// new slot needs a number not yet taken; 136, for one, belongs to the histogram pane and is
// defined further down.
inline constexpr int AddFilter = 5, Color = 6, Strength = 7, MagentaSens = 8, BlueSens = 9, CyanSens = 10,
                     GreenSens = 11, YellowSens = 12, OrangeSens = 13, RedSens = 14, Blackpoint = 17, Exposure = 18,
                     Contrast = 19, ColorMode = 20, Multigrade = 21, Balance = 22, Highlight = 23, Shadow = 24,
                     BlackLevel = 25, GrayInclude = 26, HighlightAle = 27, BlackAlert = 28, BlackAlertColor = 34,
                     HighlightAlertColor = 35, BrightnessA = 41, BallanceA = 42, UseZoneB = 50, SpreadZoneB = 54,
                     ShowZoneB = 55, ShowZoneBColor = 56, ContrastB = 57, BrightnessB = 58, BallanceB = 59,
                     UseZoneC = 62, SpreadZoneC = 73, ShowZoneC = 74, ShowZoneCColor = 75, ContrastC = 76,
                     BrightnessC = 77, BallanceC = 78, ContrastLigh = 80, LiveUpdate = 88, PrvM = 89,
                     ZoneDisplay = 100, ContrastA = 109, UseZoneA = 110, SpreadZoneA = 114, ShowZoneA = 115,
                     ShowZoneAColor = 116, HsZm = 134, antiposteriz = 137, Tone = 139;
} // namespace slot

// The two enumerations, as descriptors carry them: the film (position p is "Fm" and p + 1) and the
// colour filter (positions 2 and 3 carry "ShN3" and "ShN2").
inline constexpr char kFilmType[] = "FmTp";
// One identifier per popup position, separated by spaces and in the order of the row's
// enumMeanings. Position 29, the default, is "Fm30", and position 35, the user's own, is "Fm36".
// Inserting one in the middle would shift what recorded scripts mean.
inline constexpr char kFilmValues[] =
    "Fm01 Fm02 Fm03 Fm04 Fm05 Fm06 Fm07 Fm08 Fm09 Fm10 Fm11 Fm12 Fm13 Fm14 Fm15 Fm16 Fm17 Fm18 "
    "Fm19 Fm20 Fm21 Fm22 Fm23 Fm24 Fm25 Fm26 Fm27 Fm28 Fm29 Fm30 Fm31 Fm32 Fm33 Fm34 Fm35 Fm36";
// The popup's row spells this type out again as a literal, as the film row does with its own, so a
// change has to be made in both places.
inline constexpr char kFilterType[] = "ShNt";
// Blue at position 2 is written as "ShN3" and cyan at position 3 as "ShN2". Sorting the list by
// number would swap those two filters in every recorded script.
inline constexpr char kFilterValues[] = "xxxx ShN1 ShN3 ShN2 ShN4 ShN5 ShN6 ShN7";
// One more than films has rows, since the user's own setting has no preset. A loop over films must
// stop at 35.
inline constexpr int32_t kFilmCount = 36;   // the last stands for the user's own sensitivities
// Also the length of colors, so a ninth filter needs a colour, an identifier, a meaning and a
// wider row range together.
inline constexpr int32_t kFilterCount = 8;
// The position after the last row of films. Test for it before using a popup position as an index,
// or the read runs past the table.
inline constexpr int32_t kOwnFilm = 35;
// The last popup position, with colour 1023. The slider goes on past it to 1279, so this isn't the
// end of the colour scale.
inline constexpr int32_t kRedFilter = 7;

// The filter colour each popup position sets (position 0 sets none).
inline constexpr int64_t colors[kFilterCount] = {0, -255, 0, 256, 512, 768, 895, 1023};

// The films' seven sensitivities, magenta to red; row p is film position p.
inline constexpr int32_t films[35][7] = {
    {0, 0, 0, 50, 80, 0, -100},        {0, 0, 0, 30, 80, 0, 0},           {0, 0, 0, 100, 80, 0, 0},
    {0, -70, -50, 50, 80, 0, -100},    {-70, -30, 70, -30, 0, 0, -80},    {80, 100, 20, 70, 60, 20, -100},
    {-90, -80, -10, 60, 80, 0, -100},  {-10, 80, -30, 30, 30, 0, -80},    {-20, 100, 0, 20, 0, -50, -90},
    {-70, 0, 70, -60, 30, 0, -30},     {-100, 0, 45, 70, 70, 100, -50},   {-50, -70, 90, -40, 70, 0, -50},
    {-30, 90, 100, 10, -100, -100, -100}, {-40, 10, 40, -100, 0, 0, -40}, {-30, 100, 30, 60, 80, 100, 80},
    {-60, 60, 15, 100, 100, -25, -90}, {-100, -80, -100, 100, 80, 100, 100}, {-100, 40, 40, 100, 80, 100, 100},
    {-100, 70, 0, 100, 80, 100, 100},  {70, 100, 0, 100, 80, 100, 100},   {100, 100, -50, -90, 80, 100, 100},
    {-100, 80, 0, 80, 40, 0, -80},     {-100, -80, 0, 70, 80, 0, -80},    {-50, -70, 45, -20, 30, 0, -50},
    {80, 65, 45, 0, 40, 30, -50},      {60, 50, 50, -35, 30, 30, -40},    {0, 100, 30, 60, 80, -30, -100},
    {-100, 100, 0, 25, 100, -50, -100}, {100, 100, 0, 50, 0, 0, 50},      {0, 0, 0, 0, 0, 0, 0},
    {0, -55, 0, 10, 70, -20, -100},    {0, 0, -40, 20, 80, -30, -100},    {0, 100, 50, 80, 80, -40, -100},
    {70, 100, 0, 100, 80, 0, 0},       {10, -70, -30, 10, 80, -20, -100},
};

// One row per field, in settings-file order; the registry-only rows and the rows stored nowhere
// follow. Ranges: the dialog's sliders; the filter colour stays on its scale and the strength at or
// below 100, so the filter's luminance never reaches 0; a grey inclusion of at least 1 keeps the
// black level's divisor off 0.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(AddFilter), .name = "AddFilter---", .key = "AddF", .store = kFiled | kScripted | kSaved, .saved = 45,
      .announced = 0, .tag = 5001, .label = "Add a colour filter", .slot = slot::AddFilter},
    {QL_FIELD(ColorFilterC), .name = "ColorFilterC", .key = "CFil", .enumType = "ShNt", .min = 0, .max = 7, .value = 5,
      .store = kFiled | kScripted | kSaved | kNoTextField | kReadByDialogOnly, .saved = 5, .announced = 1,
      .recordedWhile = QL_OFFSET(AddFilter), .tag = 5003, .label = "Colour filter", .enumValues = kFilterValues,
      .enumMeanings = "None|Magenta|Blue|Cyan|Green|Yellow|Orange|Red"},
    {QL_FIELD(Color), .name = "Color-------", .key = "Colr", .min = -255, .max = 1279, .value = 768,
      .store = kFiled | kScripted | kSaved | kNoTextField, .saved = 6, .announced = 2,
      .recordedWhile = QL_OFFSET(AddFilter), .tag = 1004, .label = "Filter colour", .slot = slot::Color},
    {QL_FIELD(Strength), .name = "Strength----", .key = "Strn", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 3, .tag = 1006, .label = "Filter strength",
      .slot = slot::Strength},
    {QL_FIELD(Tone), .name = "Tone--------", .key = "Tone", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 27, .announced = 4, .tag = 1211, .label = "Tone",
      .slot = slot::Tone},
    {QL_FIELD(ColorMode), .name = "ColorMode---", .key = "Prsv", .store = kFiled | kScripted | kSaved, .saved = 8,
      .tag = 5000, .label = "Preserve colours", .slot = slot::ColorMode},
    {QL_FIELD(FilmPresets), .name = "FilmPresets-", .key = "Film", .enumType = "FmTp", .min = 0, .max = 35,
      .value = 29, .store = kFiled | kScripted | kSaved | kNoTextField | kReadByDialogOnly, .saved = 9, .announced = 5, .tag = 5004,
      .label = "Film", .enumValues = kFilmValues,
      .enumMeanings = "Film 1|Film 2|Film 3|Film 4|Film 5|Film 6|Film 7|Film 8|Film 9|Film 10|Film 11|Film 12|Film 13|Film 14|Film 15|Film 16|Film 17|Film 18|Film 19|Film 20|Film 21|Film 22|Film 23|Film 24|Film 25|Film 26|Film 27|Film 28|Film 29|Film 30|Film 31|Film 32|Film 33|Film 34|Film 35|Your own"},
    {QL_FIELD(MagentaSens), .name = "MagentaSens-", .key = "MSns", .min = -100, .max = 100, .store = kFiled | kScripted | kSaved,
      .saved = 10, .announced = 6, .tag = 1101, .label = "Magenta sensitivity", .slot = slot::MagentaSens},
    {QL_FIELD(BlueSens), .name = "BlueSens----", .key = "BSns", .min = -100, .max = 100, .store = kFiled | kScripted | kSaved,
      .saved = 11, .announced = 7, .tag = 1102, .label = "Blue sensitivity", .slot = slot::BlueSens},
    {QL_FIELD(CyanSens), .name = "CyanSens----", .key = "CSns", .min = -100, .max = 100, .store = kFiled | kScripted | kSaved,
      .saved = 12, .announced = 8, .tag = 1103, .label = "Cyan sensitivity", .slot = slot::CyanSens},
    {QL_FIELD(GreenSens), .name = "GreenSens---", .key = "GSns", .min = -100, .max = 100, .store = kFiled | kScripted | kSaved,
      .saved = 13, .announced = 9, .tag = 1104, .label = "Green sensitivity", .slot = slot::GreenSens},
    {QL_FIELD(YellowSens), .name = "YellowSens--", .key = "YSns", .min = -100, .max = 100, .store = kFiled | kScripted | kSaved,
      .saved = 14, .announced = 10, .tag = 1105, .label = "Yellow sensitivity", .slot = slot::YellowSens},
    {QL_FIELD(OrangeSens), .name = "OrangeSens--", .key = "OSns", .min = -100, .max = 100, .store = kFiled | kScripted | kSaved,
      .saved = 15, .announced = 11, .tag = 1106, .label = "Orange sensitivity", .slot = slot::OrangeSens},
    {QL_FIELD(RedSens), .name = "RedSens-----", .key = "RSns", .min = -100, .max = 100, .store = kFiled | kScripted | kSaved,
      .saved = 16, .announced = 12, .tag = 1107, .label = "Red sensitivity", .slot = slot::RedSens},
    {QL_FIELD(Multigrade), .name = "Multigrade--", .key = "MGrd", .min = 0, .max = 50, .value = 20,
      .store = kFiled | kScripted | kSaved | kOwnControl, .saved = 17, .announced = 13, .tag = 1202,
      .label = "Multigrade", .slot = slot::Multigrade,
      .unit = "tenths of a grade"},
    {QL_FIELD(Contrast), .name = "Contrast----", .key = "Cont", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 18, .announced = 14, .tag = 1203, .label = "Contrast",
      .slot = slot::Contrast},
    {QL_FIELD(ContrastLigh), .name = "ContrastLigh", .key = "CntL", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 19, .announced = 15, .tag = 1204, .label = "Contrast of lights",
      .slot = slot::ContrastLigh},
    {QL_FIELD(Exposure), .name = "Exposure----", .key = "Expo", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved | kOwnControl, .saved = 20, .announced = 16, .tag = 1201,
      .label = "Exposure", .slot = slot::Exposure,
      .unit = "hundredths of the exposure shown"},
    {QL_FIELD(Balance), .name = "Balance-----", .key = "Baln", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 21, .announced = 17, .tag = 1205, .label = "Balance",
      .slot = slot::Balance},
    {QL_FIELD(Highlight), .name = "Highlight---", .key = "High", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 22, .announced = 18, .tag = 1206, .label = "Highlights",
      .slot = slot::Highlight},
    {QL_FIELD(Shadow), .name = "Shadow------", .key = "Shad", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 23, .announced = 19, .tag = 1207, .label = "Shadows",
      .slot = slot::Shadow},
    {QL_FIELD(BlackLevel), .name = "Umbrafix____", .key = "BlDf", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 24, .announced = 21, .tag = 1209, .label = "Black level",
      .slot = slot::BlackLevel},
    {QL_FIELD(GrayInclude), .name = "GrayInclude-", .key = "GrIn", .min = 1, .max = 255, .value = 92,
      .store = kFiled | kScripted | kSaved, .saved = 25, .announced = 22, .tag = 1210, .label = "Grey inclusion",
      .slot = slot::GrayInclude},
    {QL_FIELD(Blackpoint), .name = "Blackpoint--", .key = "BPnt", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 26, .announced = 20, .tag = 1208, .label = "Black point",
      .slot = slot::Blackpoint},
    // Filed by name and kept in the registry, but never scripted.
    {QL_FIELD(HighlightAle), .name = "HighlightAle", .key = "HAlt", .store = kFiled | kSaved, .saved = 46,
      .tag = 3201, .slot = slot::HighlightAle},
    {QL_FIELD(BlackAlert), .name = "BlackAlert--", .key = "BAlt", .store = kFiled | kSaved, .saved = 47, .tag = 3202,
      .slot = slot::BlackAlert},
    // The same byte as "ColorMode---": read last, it sets the byte.
    {QL_FIELD(ColorMode), .name = "PreserveColo", .key = "PClr", .store = kFiled | kScripted | kSaved, .saved = 51,
      .label = "Preserve colours"},
    {QL_FIELD(UseZoneA), .name = "UseZoneA----", .key = "UseA", .store = kFiled | kScripted | kSaved, .saved = 48,
      .announced = 23, .recordedWhile = QL_OFFSET(UseZoneA), .tag = 3301, .label = "Use zone A", .slot = slot::UseZoneA},
    {QL_FIELD(ZoneAValue.value), .name = "ZoneAValue--", .key = "ValA", .min = 0, .max = 32768,
      .store = kFiled | kScripted | kSaved | kOwnControl, .saved = 28, .announced = 24, .recordedWhile = QL_OFFSET(UseZoneA),
      .label = "Zone A grey"},
    {QL_FIELD(SpreadZoneA), .name = "SpreadZoneA-", .key = "SprA", .min = 0, .max = 128, .value = 20,
      .store = kFiled | kScripted | kSaved, .saved = 29, .announced = 25, .recordedWhile = QL_OFFSET(UseZoneA),
      .tag = 1303, .label = "Zone A spread", .slot = slot::SpreadZoneA},
    {QL_FIELD(ContrastA), .name = "ContrastA---", .key = "ConA", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 30, .announced = 26, .recordedWhile = QL_OFFSET(UseZoneA),
      .tag = 1304, .label = "Zone A contrast", .slot = slot::ContrastA},
    {QL_FIELD(BrightnessA), .name = "BrightnessA-", .key = "BrtA", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 31, .announced = 27, .recordedWhile = QL_OFFSET(UseZoneA),
      .tag = 1305, .label = "Zone A brightness", .slot = slot::BrightnessA},
    {QL_FIELD(BallanceA), .name = "BallanceA---", .key = "BalA", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 32, .announced = 28, .recordedWhile = QL_OFFSET(UseZoneA),
      .tag = 1306, .label = "Zone A balance", .slot = slot::BallanceA},
    {QL_FIELD(UseZoneB), .name = "UseZoneB----", .key = "UseB", .store = kFiled | kScripted | kSaved, .saved = 49,
      .announced = 29, .recordedWhile = QL_OFFSET(UseZoneB), .tag = 3311, .label = "Use zone B", .slot = slot::UseZoneB},
    {QL_FIELD(ZoneBValue.value), .name = "ZoneBValue--", .key = "ValB", .min = 0, .max = 32768,
      .store = kFiled | kScripted | kSaved | kOwnControl, .saved = 33, .announced = 30, .recordedWhile = QL_OFFSET(UseZoneB),
      .label = "Zone B grey"},
    {QL_FIELD(SpreadZoneB), .name = "SpreadZoneB-", .key = "SprB", .min = 0, .max = 128, .value = 20,
      .store = kFiled | kScripted | kSaved, .saved = 34, .announced = 31, .recordedWhile = QL_OFFSET(UseZoneB),
      .tag = 1313, .label = "Zone B spread", .slot = slot::SpreadZoneB},
    {QL_FIELD(ContrastB), .name = "ContrastB---", .key = "ConB", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 35, .announced = 32, .recordedWhile = QL_OFFSET(UseZoneB),
      .tag = 1314, .label = "Zone B contrast", .slot = slot::ContrastB},
    {QL_FIELD(BrightnessB), .name = "BrightnessB-", .key = "BrtB", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 36, .announced = 33, .recordedWhile = QL_OFFSET(UseZoneB),
      .tag = 1315, .label = "Zone B brightness", .slot = slot::BrightnessB},
    {QL_FIELD(BallanceB), .name = "BallanceB---", .key = "BalB", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 37, .announced = 34, .recordedWhile = QL_OFFSET(UseZoneB),
      .tag = 1316, .label = "Zone B balance", .slot = slot::BallanceB},
    {QL_FIELD(UseZoneC), .name = "UseZoneC----", .key = "UseC", .store = kFiled | kScripted | kSaved, .saved = 50,
      .announced = 35, .recordedWhile = QL_OFFSET(UseZoneC), .tag = 3321, .label = "Use zone C", .slot = slot::UseZoneC},
    {QL_FIELD(ZoneCValue.value), .name = "ZoneCValue--", .key = "ValC", .min = 0, .max = 32768,
      .store = kFiled | kScripted | kSaved | kOwnControl, .saved = 38, .announced = 36, .recordedWhile = QL_OFFSET(UseZoneC),
      .label = "Zone C grey"},
    {QL_FIELD(SpreadZoneC), .name = "SpreadZoneC-", .key = "SprC", .min = 0, .max = 128, .value = 20,
      .store = kFiled | kScripted | kSaved, .saved = 39, .announced = 37, .recordedWhile = QL_OFFSET(UseZoneC),
      .tag = 1323, .label = "Zone C spread", .slot = slot::SpreadZoneC},
    {QL_FIELD(ContrastC), .name = "ContrastC---", .key = "ConC", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 40, .announced = 38, .recordedWhile = QL_OFFSET(UseZoneC),
      .tag = 1324, .label = "Zone C contrast", .slot = slot::ContrastC},
    {QL_FIELD(BrightnessC), .name = "BrightnessC-", .key = "BrtC", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 41, .announced = 39, .recordedWhile = QL_OFFSET(UseZoneC),
      .tag = 1325, .label = "Zone C brightness", .slot = slot::BrightnessC},
    {QL_FIELD(BallanceC), .name = "BallanceC---", .key = "BalC", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 42, .announced = 40, .recordedWhile = QL_OFFSET(UseZoneC),
      .tag = 1326, .label = "Zone C balance", .slot = slot::BallanceC},
    {QL_FIELD(antiposteriz), .name = "antiposteriz", .key = "HsAP", .min = 0, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 43, .announced = 41, .tag = 1401, .label = "Anti-posterize",
      .slot = slot::antiposteriz},
    {QL_FIELD(WinP), .key = "WinP", .value = -1, .store = kSavedDialog, .saved = 0},
    {QL_FIELD(WinS), .key = "WinS", .value = -1, .store = kSavedDialog, .saved = 1},
    {QL_FIELD(EPTm), .key = "EPTm", .value = 1, .store = kSavedDialog, .saved = 2},
    {QL_FIELD(PrvM), .key = "PrvM", .min = 0, .max = 4, .value = 1, .store = kSavedDialog, .saved = 3,
      .slot = slot::PrvM},
    {QL_FIELD(Tab1), .key = "Tab1", .min = 0, .max = 2, .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(HsZm), .key = "HsZm", .min = 1, .max = 10, .value = 1, .store = kSaved | kShownByRule, .saved = 44,
      .tag = 1402, .slot = slot::HsZm},
    {QL_FIELD(ZoneDisplay), .slot = slot::ZoneDisplay},
    {QL_FIELD(LiveUpdate), .value = 1, .slot = slot::LiveUpdate},
    {QL_FIELD(ShowZoneA), .slot = slot::ShowZoneA},
    {QL_FIELD(ShowZoneB), .slot = slot::ShowZoneB},
    {QL_FIELD(ShowZoneC), .slot = slot::ShowZoneC},
    {QL_FIELD(ShowZoneAColor), .color = {25700, 0, 16448}, .slot = slot::ShowZoneAColor},
    {QL_FIELD(ShowZoneBColor), .color = {32768, 0, 0}, .slot = slot::ShowZoneBColor},
    {QL_FIELD(ShowZoneCColor), .color = {32768, 16448, 0}, .slot = slot::ShowZoneCColor},
    {QL_FIELD(HighlightAlertColor), .color = {32768, 0, 0}, .slot = slot::HighlightAlertColor},
    {QL_FIELD(BlackAlertColor), .color = {32768, 32768, 0}, .slot = slot::BlackAlertColor},
};

// The histogram pane's control number, handed to the histogram glue.
inline constexpr int32_t ctlHistogram = 136;

// Grey, duotone, RGB and CMYK at 8 and 16 bits. Lab is refused: its planes would be taken as
// colours and the grey written into a and b. Multichannel is refused: two of its planes would be
// read as three colours.
inline constexpr int32_t kAcceptedModes[] = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor,
                                             plugInModeDuotone,   plugInModeGray16,   plugInModeRGB48,
                                             plugInModeCMYK64,    plugInModeDuotone16};
inline constexpr char kFilterName[] = "Monoforge";

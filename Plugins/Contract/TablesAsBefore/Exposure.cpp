// The Exposure tables as they were written by hand before they were derived from its rows, kept to
// prove at compile time that the derived tables are the same, row for row.
#include <cstddef>

#include "Plugins/Exposure/Source/ExposureParameters.h"
#include "Plugins/Contract/TablesAsBefore/SameTables.h"

namespace {

// Sets down as constant arrays what the framework is told about the Exposure settings: control
// names, keys, save order, ranges, defaults and gates. K packs a key of exactly four characters,
// since a literal of another length does not fit its array parameter, and FIELD turns a field name
// into a number. The static_assert at the end hands the six arrays to SameTables beside the tables
// derived from kParameterRows. All of it sits in an unnamed namespace and does no work at run
// time, so a mismatch shows up as a failed build. An intended change to a compared value needs the
// same change here.
constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

// Gives the byte offset of a field in Parameters, cast from size_t to the int32_t the rows store.
// An offset needs no Parameters object, which lets the tables be constants. It also follows the
// struct: moving a field changes the number on both sides of the comparison, while renaming or
// removing one stops this code from compiling. Offsets start at 0, so a negative number is free to
// mean "no field", and SameDefaults skips such rows.
#define FIELD(name) int32_t(offsetof(Parameters, name))

// Each name fills exactly twelve characters, padded with dashes or underscores or cut short, so
// showDirection becomes showDirectio. The Mask row has key 0 because the setting is not scripted;
// its field is still saved, under MOOR in ParamsToSave. In the other rows the key is the same one
// the field has in ParamsToSave, so a key changed in one table must change in both.
constexpr ControlDesc Controls[] = {
    {"PreserveDyn-", FIELD(preserveDynamics), kParamBoolean, K("Expr")},
    {"Exposure----", FIELD(exposure), kParamInteger, K("ExSt")},
    {"Offset------", FIELD(offset), kParamInteger, K("OffV")},
    {"ShadowDepth-", FIELD(shadowDepth), kParamInteger, K("Shad")},
    {"Saturation--", FIELD(saturation), kParamInteger, K("SatP")},
    {"Highlights--", FIELD(highlights), kParamInteger, K("Whit")},
    {"Lights------", FIELD(lights), kParamInteger, K("Lite")},
    {"Midtones----", FIELD(midtones), kParamInteger, K("MidT")},
    {"Darks-------", FIELD(darks), kParamInteger, K("Dark")},
    {"Blacks______", FIELD(blacks), kParamInteger, K("Blak")},
    {"UseTarget---", FIELD(useBrightnessRange), kParamBoolean, K("UTrg")},
    {"DarkLimit---", FIELD(darkLimit), kParamInteger, K("DkLm")},
    {"LightLimit--", FIELD(lightLimit), kParamInteger, K("LtLm")},
    {"Target------", FIELD(target), kParamInteger, K("Targ")},
    {"Mask--------", FIELD(maskOutOfRange), kParamBoolean, 0},
    {"UseColRange-", FIELD(useColorRange), kParamBoolean, K("Colr")},
    {"FromCol-----", FIELD(fromColor), kParamInteger, K("FrCl")},
    {"ToCol-------", FIELD(toColor), kParamInteger, K("ToCl")},
    {"SoftCol-----", FIELD(softness), kParamInteger, K("Soft")},
    {"useGraduated", FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {"direction___", FIELD(gradDirection), kParamInteger, K("GRDi")},
    {"showDirectio", FIELD(showDirection), kParamBoolean, K("GRDs")},
    {"midpoint____", FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {"contrast____", FIELD(gradContrast), kParamInteger, K("GRDc")},
    {"photoMode___", FIELD(photoMode), kParamBoolean, K("GRDp")},
    {"antiposteriz", FIELD(antiPosterize), kParamInteger, K("HsAP")},
};
// The order is separate from that of Controls: highlights is the sixth control but the thirteenth
// row here. The first five rows OR kDialogState into the type, which marks them as state of the
// dialog rather than of the effect. Every field in Controls is saved, and seven more rows have no
// control entry: the histogram channel and scale, the three colours and the two alert switches.
// liveUpdate has a default below but no row here, so it is not saved.
constexpr SavedParamDesc ParamsToSave[] = {
    {FIELD(windowPosition), kParamInteger | kDialogState, K("WinP")},
    {FIELD(windowSize), kParamInteger | kDialogState, K("WinS")},
    {FIELD(estimateTime), kParamBoolean | kDialogState, K("EPTm")},
    {FIELD(previewMode), kParamInteger | kDialogState, K("PrvM")},
    {FIELD(tabIndex), kParamInteger | kDialogState, K("Tab2")},
    {FIELD(exposure), kParamInteger, K("ExSt")},
    {FIELD(offset), kParamInteger, K("OffV")},
    {FIELD(shadowDepth), kParamInteger, K("Shad")},
    {FIELD(saturation), kParamInteger, K("SatP")},
    {FIELD(lights), kParamInteger, K("Lite")},
    {FIELD(midtones), kParamInteger, K("MidT")},
    {FIELD(darks), kParamInteger, K("Dark")},
    {FIELD(highlights), kParamInteger, K("Whit")},
    {FIELD(blacks), kParamInteger, K("Blak")},
    {FIELD(darkLimit), kParamInteger, K("DkLm")},
    {FIELD(lightLimit), kParamInteger, K("LtLm")},
    {FIELD(target), kParamInteger, K("Targ")},
    {FIELD(fromColor), kParamInteger, K("FrCl")},
    {FIELD(toColor), kParamInteger, K("ToCl")},
    {FIELD(softness), kParamInteger, K("Soft")},
    {FIELD(antiPosterize), kParamInteger, K("HsAP")},
    {FIELD(histogramChannel), kParamInteger, K("HTpP")},
    {FIELD(histogramScale), kParamInteger, K("HsZm")},
    {FIELD(blacksAlertColor), kParamColor, K("BlCl")},
    {FIELD(whitesAlertColor), kParamColor, K("WhCl")},
    {FIELD(maskColor), kParamColor, K("Mask")},
    {FIELD(preserveDynamics), kParamBoolean, K("Expr")},
    {FIELD(blacksAlert), kParamBoolean, K("BlAl")},
    {FIELD(whitesAlert), kParamBoolean, K("WhAl")},
    {FIELD(useBrightnessRange), kParamBoolean, K("UTrg")},
    {FIELD(useColorRange), kParamBoolean, K("Colr")},
    {FIELD(maskOutOfRange), kParamBoolean, K("MOOR")},
    {FIELD(gradDirection), kParamInteger, K("GRDi")},
    {FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {FIELD(gradContrast), kParamInteger, K("GRDc")},
    {FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {FIELD(showDirection), kParamBoolean, K("GRDs")},
    {FIELD(photoMode), kParamBoolean, K("GRDp")},
};
// The announced keys: every scripted Controls row but GRDs, which is read and recorded all the same.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {
    K("Expr"), K("ExSt"), K("OffV"), K("Shad"), K("SatP"), K("Lite"), K("MidT"), K("Dark"), K("Whit"),
    K("Blak"), K("UTrg"), K("DkLm"), K("LtLm"), K("Targ"), K("Soft"), K("FrCl"), K("ToCl"), K("Colr"),
    K("GRDu"), K("GRDi"), K("GRDm"), K("GRDc"), K("GRDp"), K("HsAP"), 0};
// The dialog's slider ranges; what arrives from outside is brought into them. The exposure text
// field holds one integer digit and two decimals; a shadow depth below 255 keeps the black-point
// divisor positive.
constexpr ParamRange Ranges[] = {
    {FIELD(previewMode), 0, 4},        {FIELD(tabIndex), 0, 3},          {FIELD(exposure), -999, 999},
    {FIELD(offset), -255, 255},        {FIELD(shadowDepth), -100, 100},  {FIELD(saturation), -100, 100},
    {FIELD(highlights), -100, 100},    {FIELD(lights), -100, 100},       {FIELD(midtones), -100, 100},
    {FIELD(darks), -100, 100},         {FIELD(blacks), -100, 100},       {FIELD(darkLimit), 0, 255},
    {FIELD(lightLimit), 0, 255},       {FIELD(target), 0, 255},          {FIELD(fromColor), 0, 255},
    {FIELD(toColor), 0, 255},          {FIELD(softness), 0, 200},        {FIELD(antiPosterize), 0, 100},
    {FIELD(histogramChannel), 0, 4},   {FIELD(histogramScale), 1, 10},   {FIELD(gradDirection), -180, 180},
    {FIELD(gradMidpoint), -100, 100},  {FIELD(gradContrast), 0, 100},
};

// InitParameters' assignments; the window points were (-1, -1).
constexpr FieldDefault Defaults[] = {
    {FIELD(liveUpdate), 1},
    {FIELD(previewMode), 1},
    {FIELD(estimateTime), 1},
    {FIELD(tabIndex), 1},
    {FIELD(lightLimit), 255},
    {FIELD(toColor), 255},
    {FIELD(softness), 50},
    {FIELD(blacksAlertColor), 0, RGBColor{32768, 32768, 0}},
    {FIELD(whitesAlertColor), 0, RGBColor{32768, 0, 0}},
    {FIELD(maskColor), 0, RGBColor{25700, 0, 8224}},
    {FIELD(histogramScale), 1},
    {FIELD(gradContrast), 25},
    {FIELD(showDirection), 1},
    {FIELD(photoMode), 1},
    {FIELD(preserveDynamics), 1},
    {FIELD(windowPosition), -1},
    {FIELD(windowSize), -1},
};

// IgnoreScriptParameter's keys, each with the switch that had to be on for it to be recorded.
constexpr GatedKey Gated[] = {
    {K("DkLm"), FIELD(useBrightnessRange)},
    {K("LtLm"), FIELD(useBrightnessRange)},
    {K("Targ"), FIELD(useBrightnessRange)},
    {K("FrCl"), FIELD(useColorRange)},
    {K("ToCl"), FIELD(useColorRange)},
    {K("Soft"), FIELD(useColorRange)},
    {K("GRDc"), FIELD(useGraduated)},
    {K("GRDi"), FIELD(useGraduated)},
    {K("GRDm"), FIELD(useGraduated)},
    {K("GRDp"), FIELD(useGraduated)},
    {K("GRDs"), FIELD(useGraduated)},
};

#undef FIELD

// The first four tables go through SameRows; Defaults and Gated are searched by field or key, so
// their order does not matter. A field missing from Defaults must have value 0 and a zero colour
// in its row: lightLimit must hold 255, exposure 0. A key missing from Gated must have
// recordedWhile -1, which no offset can equal: DkLm must carry the offset of useBrightnessRange,
// Expr -1. An entry whose field or key matches no row fails too.
static_assert(SameTables<DerivedTables<kParameterRows>>(Controls, ParamsToSave, DESCRIPTOR_ARRAY, Ranges, Defaults,
                                                       Gated));

} // namespace

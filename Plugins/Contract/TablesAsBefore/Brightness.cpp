// The Brightness tables as they were written by hand before they were derived from its rows, kept to
// prove at compile time that the derived tables are the same, row for row.
#include <cstddef>

#include "Plugins/Brightness/Source/BrightnessParameters.h"
#include "Plugins/Contract/TablesAsBefore/SameTables.h"

namespace {

// Six constant tables spell out what Brightness shows as controls, saves, announces, limits,
// defaults and records conditionally, and one static_assert at the end compares them with the
// tables derived from kParameterRows. Fields are identified by their offset in Parameters and keys
// by four-character codes. K accepts only a five-element array, four characters and the
// terminator, so a literal of another length does not compile. The anonymous namespace lets
// another source file reuse the same table names.
constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

// This has to be a macro because offsetof needs the member's name itself, which a function cannot
// receive. A field that is renamed or removed in Parameters therefore stops compilation here. The
// cast turns the size_t result into int32_t. It is undefined again once the last table is written.
#define FIELD(name) int32_t(offsetof(Parameters, name))

// Names are exactly twelve characters, padded with underscores or cut short, as "PreserveColo" is.
// maskOutOfRange has key 0 because it is not scripted, although it is saved under MOOR below.
// softness has no control here, yet it has a saved key, a range and a default, so this list is not
// the full set of parameters.
constexpr ControlDesc Controls[] = {
    {"Brightness__", FIELD(brightness), kParamInteger, K("BrtP")},
    {"Offset______", FIELD(offset), kParamInteger, K("BrtO")},
    {"PreserveColo", FIELD(preserveColors), kParamInteger, K("Pres")},
    {"Whites______", FIELD(whites), kParamInteger, K("Whit")},
    {"Lights______", FIELD(lights), kParamInteger, K("Lite")},
    {"Midtones____", FIELD(midtones), kParamInteger, K("MidT")},
    {"Darks_______", FIELD(darks), kParamInteger, K("Dark")},
    {"Blacks______", FIELD(blacks), kParamInteger, K("Blak")},
    {"UseColorrang", FIELD(useColorRange), kParamBoolean, K("Colr")},
    {"FromColor___", FIELD(fromColor), kParamInteger, K("FrCl")},
    {"ToColor_____", FIELD(toColor), kParamInteger, K("ToCl")},
    {"MaskUnchange", FIELD(maskOutOfRange), kParamBoolean, 0},
    {"GraduatedEff", FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {"Direction___", FIELD(gradDirection), kParamInteger, K("GRDi")},
    {"ShowDirectio", FIELD(showDirection), kParamBoolean, K("GRDs")},
    {"Midpoint____", FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {"Contrast____", FIELD(gradContrast), kParamInteger, K("GRDc")},
    {"Diffusion___", FIELD(gradDiffusion), kParamInteger, K("GRDd")},
    {"Photomode___", FIELD(photoMode), kParamBoolean, K("GRDp")},
    {"antiposteriz", FIELD(antiPosterize), kParamInteger, K("HsAP")},
};
// The order is independent of the controls: whites comes before lights there but after darks here.
// The first five entries carry kDialogState, marking them as state of the dialog rather than
// settings of the filter. The tab is kept under Tab2 although the field is tabIndex. liveUpdate
// has a default but is not saved.
constexpr SavedParamDesc ParamsToSave[] = {
    {FIELD(windowPosition), kParamInteger | kDialogState, K("WinP")},
    {FIELD(windowSize), kParamInteger | kDialogState, K("WinS")},
    {FIELD(estimateTime), kParamBoolean | kDialogState, K("EPTm")},
    {FIELD(previewMode), kParamInteger | kDialogState, K("PrvM")},
    {FIELD(tabIndex), kParamInteger | kDialogState, K("Tab2")},
    {FIELD(brightness), kParamInteger, K("BrtP")},
    {FIELD(offset), kParamInteger, K("BrtO")},
    {FIELD(preserveColors), kParamInteger, K("Pres")},
    {FIELD(fromColor), kParamInteger, K("FrCl")},
    {FIELD(toColor), kParamInteger, K("ToCl")},
    {FIELD(softness), kParamInteger, K("Soft")},
    {FIELD(lights), kParamInteger, K("Lite")},
    {FIELD(midtones), kParamInteger, K("MidT")},
    {FIELD(darks), kParamInteger, K("Dark")},
    {FIELD(whites), kParamInteger, K("Whit")},
    {FIELD(blacks), kParamInteger, K("Blak")},
    {FIELD(antiPosterize), kParamInteger, K("HsAP")},
    {FIELD(histogramChannel), kParamInteger, K("HTpP")},
    {FIELD(histogramScale), kParamInteger, K("HsZm")},
    {FIELD(maskColor), kParamColor, K("Mask")},
    {FIELD(blacksAlertColor), kParamColor, K("BlCl")},
    {FIELD(whitesAlertColor), kParamColor, K("WhCl")},
    {FIELD(maskOutOfRange), kParamBoolean, K("MOOR")},
    {FIELD(useColorRange), kParamBoolean, K("Colr")},
    {FIELD(blacksAlert), kParamBoolean, K("BlAl")},
    {FIELD(whitesAlert), kParamBoolean, K("WhAl")},
    {FIELD(gradDirection), kParamInteger, K("GRDi")},
    {FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {FIELD(gradContrast), kParamInteger, K("GRDc")},
    {FIELD(gradDiffusion), kParamInteger, K("GRDd")},
    {FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {FIELD(showDirection), kParamBoolean, K("GRDs")},
    {FIELD(photoMode), kParamBoolean, K("GRDp")},
};
// Nineteen keys and the closing 0: the twenty controls without the keyless maskOutOfRange. Soft is
// missing because softness has no control, though Gated still ties that key to useColorRange.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {
    K("BrtP"), K("BrtO"), K("Pres"), K("Lite"), K("MidT"), K("Dark"), K("Whit"), K("Blak"), K("Colr"), K("FrCl"),
    K("ToCl"), K("GRDu"), K("GRDi"), K("GRDs"), K("GRDm"), K("GRDc"), K("GRDd"), K("GRDp"), K("HsAP"), 0};


// The slider ranges of the dialog; what arrives from outside is brought into them.
constexpr ParamRange Ranges[] = {
    {FIELD(previewMode), 0, 4},       {FIELD(tabIndex), 0, 3},          {FIELD(brightness), -100, 100},
    {FIELD(offset), -255, 255},       {FIELD(preserveColors), 0, 100},  {FIELD(fromColor), 0, 255},
    {FIELD(toColor), 0, 255},         {FIELD(softness), 0, 200},        {FIELD(whites), -100, 100},
    {FIELD(lights), -100, 100},       {FIELD(midtones), -100, 100},     {FIELD(darks), -100, 100},
    {FIELD(blacks), -100, 100},       {FIELD(antiPosterize), 0, 100},   {FIELD(histogramChannel), 0, 4},
    {FIELD(histogramScale), 1, 10},   {FIELD(gradDirection), -180, 180}, {FIELD(gradMidpoint), -100, 100},
    {FIELD(gradContrast), 0, 100},    {FIELD(gradDiffusion), 0, 100},
};

// InitParameters' assignments; the window points were (-1, -1).
constexpr FieldDefault Defaults[] = {
    {FIELD(previewMode), 1},
    {FIELD(estimateTime), 1},
    {FIELD(tabIndex), 1},
    {FIELD(liveUpdate), 1},
    {FIELD(preserveColors), 100},
    {FIELD(fromColor), 0},
    {FIELD(toColor), 255},
    {FIELD(softness), 50},
    {FIELD(histogramScale), 1},
    {FIELD(maskColor), 0, RGBColor{25700, 0, 8224}},
    {FIELD(whitesAlertColor), 0, RGBColor{32768, 0, 0}},
    {FIELD(blacksAlertColor), 0, RGBColor{32768, 32768, 0}},
    {FIELD(gradContrast), 25},
    {FIELD(gradDiffusion), 0},
    {FIELD(showDirection), 1},
    {FIELD(photoMode), 1},
    {FIELD(windowPosition), -1},
    {FIELD(windowSize), -1},
};

// IgnoreScriptParameter's keys, each with the switch that had to be on for it to be recorded.
constexpr GatedKey Gated[] = {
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

// All six tables are compared in a single condition, so a failure does not say which one differs.
// An intended change to a row, such as softness starting at 60 instead of 50, has to be made in
// the table above as well.
static_assert(SameTables<DerivedTables<kParameterRows>>(Controls, ParamsToSave, DESCRIPTOR_ARRAY, Ranges, Defaults,
                                                       Gated));

} // namespace

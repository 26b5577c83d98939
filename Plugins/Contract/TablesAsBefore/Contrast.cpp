// The Contrast tables as they were written by hand before they were derived from its rows, kept to
// prove at compile time that the derived tables are the same, row for row.
#include <cstddef>

#include "Plugins/Contrast/Source/ContrastParameters.h"
#include "Plugins/Contract/TablesAsBefore/SameTables.h"

namespace {

// The expected tables of Contrast are written out as constants and matched at compile time against
// those derived from kParameterRows; no code here runs. A parameter is spread over several tables,
// joined by its offset in Parameters or by its four-character key, so adding or changing one
// usually touches more than one of them. Keys have meaning only within a filter: Pres is
// midtoneWidth here but preserveColors in Brightness, and Tab2 belongs to tabIndex2 here but to
// tabIndex there. K turns a literal of exactly four characters into such a key and rejects other
// lengths at compile time.
constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

// Offsets are computed from the current Parameters instead of being written as numbers, so moving
// a field within the struct changes the expected value along with the layout and needs no edit
// here. Renaming or removing a field does need one, since offsetof then fails to compile. The
// argument must be a plain member name, which is why this is a macro and not a function like K.
// The int32_t cast replaces the size_t that offsetof yields. The #undef after the last table ends
// its use before the comparison.
#define FIELD(name) int32_t(offsetof(Parameters, name))

// Names fill exactly twelve characters, here padded with hyphens where Brightness uses
// underscores; longer ones are cut, as "MidtonesRang" is. That name belongs to midtones with key
// MidT, while "Midtones----" is midtoneWidth with key Pres, so go by the field and not by the
// label. Of the 32 controls only maskOutOfRange has no key, which leaves 31. DESCRIPTOR_ARRAY also
// holds 31 keys before its 0, but not the same ones: it lacks GRDs and has GRDd instead. Equal
// counts therefore do not mean that the two lists match.
constexpr ControlDesc Controls[] = {
    {"General-----", FIELD(generalContrast), kParamInteger, K("GenC")},
    {"BWContrast--", FIELD(bwContrast), kParamInteger, K("BWCo")},
    {"Midtones----", FIELD(midtoneWidth), kParamInteger, K("Pres")},
    {"Shift-------", FIELD(shift), kParamInteger, K("ShBW")},
    {"ExpandBlack-", FIELD(expandBlack), kParamInteger, K("BlPt")},
    {"ExpandWhite-", FIELD(expandWhite), kParamInteger, K("WhPt")},
    {"UseRange----", FIELD(useBrightnessRange), kParamBoolean, K("UTrg")},
    {"DarkLimit---", FIELD(darkLimit), kParamInteger, K("DkLm")},
    {"LightLimit--", FIELD(lightLimit), kParamInteger, K("LtLm")},
    {"Target------", FIELD(target), kParamInteger, K("Targ")},
    {"Mask--------", FIELD(maskOutOfRange), kParamBoolean, 0},
    {"UseColRange-", FIELD(useColorRange), kParamBoolean, K("Colr")},
    {"FromCol-----", FIELD(fromColor), kParamInteger, K("FrCl")},
    {"ToCol-------", FIELD(toColor), kParamInteger, K("ToCl")},
    {"SoftCol-----", FIELD(softness), kParamInteger, K("Soft")},
    {"Lights------", FIELD(lights), kParamInteger, K("Lite")},
    {"MidtonesRang", FIELD(midtones), kParamInteger, K("MidT")},
    {"Darks-------", FIELD(darks), kParamInteger, K("Dark")},
    {"SaturatedCol", FIELD(saturatedColors), kParamInteger, K("SatC")},
    {"UnsaturatedC", FIELD(unsaturatedColors), kParamInteger, K("UnSC")},
    {"warmContrast", FIELD(warmContrast), kParamInteger, K("WrmC")},
    {"coldContrast", FIELD(coldContrast), kParamInteger, K("CldC")},
    {"redContrast-", FIELD(redContrast), kParamInteger, K("RedC")},
    {"greenContras", FIELD(greenContrast), kParamInteger, K("YelC")},
    {"yellowContra", FIELD(yellowContrast), kParamInteger, K("GrnC")},
    {"useGraduated", FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {"direction---", FIELD(gradDirection), kParamInteger, K("GRDi")},
    {"showDirectio", FIELD(showDirection), kParamBoolean, K("GRDs")},
    {"midpoint----", FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {"contrast----", FIELD(gradContrast), kParamInteger, K("GRDc")},
    {"photographic", FIELD(photoMode), kParamBoolean, K("GRDp")},
    {"antiposteriz", FIELD(antiPosterize), kParamInteger, K("HsAP")},
};
// shift and the five colour contrasts are scripted and filed but not kept here: every host
// session starts them from their defaults.
constexpr SavedParamDesc ParamsToSave[] = {
    {FIELD(windowPosition), kParamInteger | kDialogState, K("WinP")},
    {FIELD(windowSize), kParamInteger | kDialogState, K("WinS")},
    {FIELD(estimateTime), kParamBoolean | kDialogState, K("EPTm")},
    {FIELD(previewMode), kParamInteger | kDialogState, K("PrvM")},
    {FIELD(tabIndex), kParamInteger | kDialogState, K("Tab1")},
    {FIELD(tabIndex2), kParamInteger | kDialogState, K("Tab2")},
    {FIELD(generalContrast), kParamInteger, K("GenC")},
    {FIELD(bwContrast), kParamInteger, K("BWCo")},
    {FIELD(midtoneWidth), kParamInteger, K("Pres")},
    {FIELD(expandBlack), kParamInteger, K("BlPt")},
    {FIELD(expandWhite), kParamInteger, K("WhPt")},
    {FIELD(darkLimit), kParamInteger, K("DkLm")},
    {FIELD(lightLimit), kParamInteger, K("LtLm")},
    {FIELD(target), kParamInteger, K("Targ")},
    {FIELD(fromColor), kParamInteger, K("FrCl")},
    {FIELD(toColor), kParamInteger, K("ToCl")},
    {FIELD(softness), kParamInteger, K("Soft")},
    {FIELD(lights), kParamInteger, K("Lite")},
    {FIELD(midtones), kParamInteger, K("MidT")},
    {FIELD(darks), kParamInteger, K("Dark")},
    {FIELD(antiPosterize), kParamInteger, K("HsAP")},
    {FIELD(histogramChannel), kParamInteger, K("HTpP")},
    {FIELD(histogramScale), kParamInteger, K("HsZm")},
    {FIELD(saturatedColors), kParamInteger, K("SatC")},
    {FIELD(unsaturatedColors), kParamInteger, K("UnSC")},
    {FIELD(maskColor), kParamColor, K("Mask")},
    {FIELD(blacksAlertColor), kParamColor, K("BlCl")},
    {FIELD(whitesAlertColor), kParamColor, K("WhCl")},
    {FIELD(useBrightnessRange), kParamBoolean, K("UTrg")},
    {FIELD(maskOutOfRange), kParamBoolean, K("MOOR")},
    {FIELD(useColorRange), kParamBoolean, K("Colr")},
    {FIELD(blacksAlert), kParamBoolean, K("BlAl")},
    {FIELD(whitesAlert), kParamBoolean, K("WhAl")},
    {FIELD(gradDirection), kParamInteger, K("GRDi")},
    {FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {FIELD(gradContrast), kParamInteger, K("GRDc")},
    {FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {FIELD(showDirection), kParamBoolean, K("GRDs")},
    {FIELD(photoMode), kParamBoolean, K("GRDp")},
};
// GRDd names no field here and GRDs is recorded without being announced: both as the host
// has always been told.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {
    K("SatC"), K("UnSC"), K("GenC"), K("BWCo"), K("Pres"), K("ShBW"), K("BlPt"), K("WhPt"), K("WrmC"),
    K("CldC"), K("RedC"), K("YelC"), K("GrnC"), K("UTrg"), K("DkLm"), K("LtLm"), K("Targ"), K("Colr"),
    K("FrCl"), K("ToCl"), K("Soft"), K("Lite"), K("MidT"), K("Dark"), K("GRDu"), K("GRDi"), K("GRDm"),
    K("GRDc"), K("GRDd"), K("GRDp"), K("HsAP"), 0};

// The dialog's slider ranges; what arrives from outside is brought into them. The pixel formulas
// assume limits, target and hues in 0..255 and weights no higher than 100.
constexpr ParamRange Ranges[] = {
    {FIELD(saturatedColors), 0, 200},  {FIELD(unsaturatedColors), 0, 200}, {FIELD(previewMode), 0, 4},
    {FIELD(tabIndex), 0, 3},           {FIELD(tabIndex2), 0, 3},           {FIELD(generalContrast), -100, 100},
    {FIELD(bwContrast), -100, 100},    {FIELD(midtoneWidth), 0, 100},      {FIELD(shift), 0, 255},
    {FIELD(expandBlack), -100, 100},   {FIELD(expandWhite), -100, 100},    {FIELD(warmContrast), -100, 100},
    {FIELD(coldContrast), -100, 100},  {FIELD(redContrast), -100, 100},    {FIELD(greenContrast), -100, 100},
    {FIELD(yellowContrast), -100, 100}, {FIELD(darkLimit), 0, 255},        {FIELD(lightLimit), 0, 255},
    {FIELD(target), 0, 255},           {FIELD(softness), 0, 200},          {FIELD(fromColor), 0, 255},
    {FIELD(toColor), 0, 255},          {FIELD(lights), 0, 100},            {FIELD(midtones), 0, 100},
    {FIELD(darks), 0, 100},            {FIELD(antiPosterize), 0, 100},     {FIELD(histogramChannel), 0, 4},
    {FIELD(histogramScale), 1, 10},    {FIELD(gradDirection), -180, 180},  {FIELD(gradMidpoint), -100, 100},
    {FIELD(gradContrast), 0, 100},
};

// InitParameters' assignments; the window points were (-1, -1).
constexpr FieldDefault Defaults[] = {
    {FIELD(liveUpdate), 1},
    {FIELD(saturatedColors), 100},
    {FIELD(unsaturatedColors), 100},
    {FIELD(previewMode), 1},
    {FIELD(estimateTime), 1},
    {FIELD(tabIndex), 1},
    {FIELD(tabIndex2), 1},
    {FIELD(midtoneWidth), 50},
    {FIELD(shift), 128},
    {FIELD(lightLimit), 255},
    {FIELD(target), 128},
    {FIELD(softness), 50},
    {FIELD(toColor), 255},
    {FIELD(lights), 100},
    {FIELD(midtones), 100},
    {FIELD(darks), 100},
    {FIELD(histogramScale), 1},
    {FIELD(maskColor), 0, RGBColor{25700, 0, 8224}},
    {FIELD(whitesAlertColor), 0, RGBColor{32768, 0, 0}},
    {FIELD(blacksAlertColor), 0, RGBColor{32768, 32768, 0}},
    {FIELD(gradContrast), 25},
    {FIELD(showDirection), 1},
    {FIELD(photoMode), 1},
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

// The build depends on this one condition over all six tables, so after a failure each table has
// to be compared with the rows to find the difference. A deliberate change must be made on both
// sides: if shift is to start at 100 instead of 128, both its row and its entry in Defaults
// change. Gated needs the same care, as it pairs a key with the offset of its switch, not of the
// key's own field: DkLm stands beside useBrightnessRange, not darkLimit. Its eleven entries are
// three for the brightness range, three for the colour range and five for the graduated effect.
static_assert(SameTables<DerivedTables<kParameterRows>>(Controls, ParamsToSave, DESCRIPTOR_ARRAY, Ranges, Defaults,
                                                       Gated));

} // namespace

// The Levels tables as they were written by hand before they were derived from its rows, kept to
// prove at compile time that the derived tables are the same, row for row.
#include <cstddef>

#include "Plugins/Levels/Source/LevelsParameters.h"
#include "Plugins/Contract/TablesAsBefore/SameTables.h"

namespace {

// Holds the expected Levels tables as constants and has the compiler compare them with those
// derived from kParameterRows. The settings form four groups, red, green, blue and luminance, each
// with a dark, a light and a balance value, and the tables repeat that order. Parameters and
// kParameterRows here come from the Levels header, so this check needs a translation unit apart
// from other filters that use the same names.
constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

// Must stay defined until the last table that uses it and is undefined before the assertion, which
// works on finished arrays.
#define FIELD(name) int32_t(offsetof(Parameters, name))

// All twelve rows are integers with a key of their own, so unlike Exposure there is no unscripted
// control. Longer names are cut at twelve characters: DarkLuminanc, BalanceLumin.
constexpr ControlDesc Controls[] = {
    {"DarkRed-----", FIELD(redDark), kParamInteger, K("RDar")},
    {"LightRed----", FIELD(redLight), kParamInteger, K("RLit")},
    {"BalanceRed--", FIELD(redBalance), kParamInteger, K("RBal")},
    {"DarkGreen---", FIELD(greenDark), kParamInteger, K("GDar")},
    {"LightGreen--", FIELD(greenLight), kParamInteger, K("GLit")},
    {"BalanceGreen", FIELD(greenBalance), kParamInteger, K("GBal")},
    {"DarkBlue----", FIELD(blueDark), kParamInteger, K("BDar")},
    {"LightBlue---", FIELD(blueLight), kParamInteger, K("BLit")},
    {"BalanceBlue-", FIELD(blueBalance), kParamInteger, K("BBal")},
    {"DarkLuminanc", FIELD(luminanceDark), kParamInteger, K("LDar")},
    {"LightLuminan", FIELD(luminanceLight), kParamInteger, K("LLit")},
    {"BalanceLumin", FIELD(luminanceBalance), kParamInteger, K("LBal")},
};
// Four dialog-state rows come first, as there is no tab index, then the twelve controls in their
// own order and keys, then six display settings without a control row. alertThreshold has a range
// and a default of 10 but no row here, so it is not saved.
constexpr SavedParamDesc ParamsToSave[] = {
    {FIELD(windowPosition), kParamInteger | kDialogState, K("WinP")},
    {FIELD(windowSize), kParamInteger | kDialogState, K("WinS")},
    {FIELD(estimateTime), kParamBoolean | kDialogState, K("EPTm")},
    {FIELD(previewMode), kParamInteger | kDialogState, K("PrvM")},
    {FIELD(redDark), kParamInteger, K("RDar")},
    {FIELD(redLight), kParamInteger, K("RLit")},
    {FIELD(redBalance), kParamInteger, K("RBal")},
    {FIELD(greenDark), kParamInteger, K("GDar")},
    {FIELD(greenLight), kParamInteger, K("GLit")},
    {FIELD(greenBalance), kParamInteger, K("GBal")},
    {FIELD(blueDark), kParamInteger, K("BDar")},
    {FIELD(blueLight), kParamInteger, K("BLit")},
    {FIELD(blueBalance), kParamInteger, K("BBal")},
    {FIELD(luminanceDark), kParamInteger, K("LDar")},
    {FIELD(luminanceLight), kParamInteger, K("LLit")},
    {FIELD(luminanceBalance), kParamInteger, K("LBal")},
    {FIELD(histogramChannel), kParamInteger, K("HTpP")},
    {FIELD(histogramScale), kParamInteger, K("HsZm")},
    {FIELD(blacksAlertColor), kParamColor, K("BlCl")},
    {FIELD(whitesAlertColor), kParamColor, K("WhCl")},
    {FIELD(blacksAlert), kParamBoolean, K("BlAl")},
    {FIELD(whitesAlert), kParamBoolean, K("WhAl")},
};
// Every key in Controls is announced, in the same order. The closing 0 is an element of the array
// and takes part in the comparison.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {K("RDar"), K("RLit"), K("RBal"), K("GDar"), K("GLit"),
                                                K("GBal"), K("BDar"), K("BLit"), K("BBal"), K("LDar"),
                                                K("LLit"), K("LBal"), 0};


// The slider ranges of the dialog; what arrives from outside is brought into them. The pixel
// formulas assume amounts and balances in 0..255, and the histogram rescaling divides by its scale.
constexpr ParamRange Ranges[] = {
    {FIELD(previewMode), 0, 4},        {FIELD(redDark), 0, 255},           {FIELD(redLight), 0, 255},
    {FIELD(redBalance), 0, 255},       {FIELD(greenDark), 0, 255},         {FIELD(greenLight), 0, 255},
    {FIELD(greenBalance), 0, 255},     {FIELD(blueDark), 0, 255},          {FIELD(blueLight), 0, 255},
    {FIELD(blueBalance), 0, 255},      {FIELD(luminanceDark), 0, 255},     {FIELD(luminanceLight), 0, 255},
    {FIELD(luminanceBalance), 0, 255}, {FIELD(alertThreshold), 0, 999},    {FIELD(histogramChannel), 0, 4},
    {FIELD(histogramScale), 1, 10},
};

// InitParameters' assignments; the window points were (-1, -1).
constexpr FieldDefault Defaults[] = {
    {FIELD(liveUpdate), 1},
    {FIELD(previewMode), 1},
    {FIELD(estimateTime), 1},
    {FIELD(redBalance), 128},
    {FIELD(greenBalance), 128},
    {FIELD(blueBalance), 128},
    {FIELD(luminanceBalance), 128},
    {FIELD(alertThreshold), 10},
    {FIELD(blacksAlertColor), 0, RGBColor{32768, 32768, 0}},
    {FIELD(whitesAlertColor), 0, RGBColor{32768, 0, 0}},
    {FIELD(histogramScale), 1},
    {FIELD(is8Bit), 1},
    {FIELD(windowPosition), -1},
    {FIELD(windowSize), -1},
};

// IgnoreScriptParameter ignored no key.
constexpr std::span<const GatedKey> Gated{};

#undef FIELD

// With Gated empty, SameGates requires recordedWhile to be -1 in every row, so giving any Levels
// setting a gate fails the build. Gated is an empty span because C++ has no zero-length arrays.
// Defaults still binds each row with a field: redBalance must hold 128, while redDark, which is
// not listed, must hold 0.
static_assert(SameTables<DerivedTables<kParameterRows>>(Controls, ParamsToSave, DESCRIPTOR_ARRAY, Ranges, Defaults,
                                                       Gated));

} // namespace

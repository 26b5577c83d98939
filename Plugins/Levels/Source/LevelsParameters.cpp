// The Levels plug-in's single declaration of its settings: defaults, scripting keys, settings-file
// names, registry rows, ranges and identity, and the hooks the framework calls.
#include "Plugins/Levels/Source/LevelsParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Levels/Source/PLevels.h"

namespace {

constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

#define FIELD(name) int32_t(offsetof(Parameters, name))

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
static_assert(std::size(Controls) == 12);

static_assert(NamesHaveTwelveCharacters(Controls));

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
static_assert(std::size(ParamsToSave) == 22);

constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {K("RDar"), K("RLit"), K("RBal"), K("GDar"), K("GLit"),
                                                K("GBal"), K("BDar"), K("BLit"), K("BBal"), K("LDar"),
                                                K("LLit"), K("LBal"), 0};

// The scripting keys are exactly the Controls rows, in their order.
constexpr bool DescriptorKeysFollowControls() {
  for (size_t i = 0; i < std::size(Controls); ++i)
    if (DESCRIPTOR_ARRAY[i] != Controls[i].key) return false;
  return std::size(Controls) + 1 == std::size(DESCRIPTOR_ARRAY);
}
static_assert(DescriptorKeysFollowControls());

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

#undef FIELD

// Three colour planes in every pixel: no grey or duotone.
constexpr int32_t kAcceptedModes[] = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor,
                                      plugInModeRGB48,    plugInModeCMYK64,    plugInModeLab48};

bool LevelsCanRun() { return tonal::CanRunInModes(kAcceptedModes); }

// No Controls row is an enumeration, so the scripting code never reaches these two; the build
// handles enumerated rows all the same.
uint32_t GetEnumValue(uint32_t, uint32_t, const Parameters*) { return 0; }
int16_t GetValueForEnum(uint32_t, uint32_t, Parameters*, int32_t&) { return 0; }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Controls,
    .ParamsToSave = ParamsToSave,
    .DESCRIPTOR_ARRAY = DESCRIPTOR_ARRAY,
    .Ranges = Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .vendorID = kVendorID,
    .pluginID = "LEVELS--",
    .magichead = "LEVELS--PRST",
    .DefaultSettingsFilName = "LevelsSettings",
    .registryKey = "Quorvellandis-Levels QL-010200_beta",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = true,
    .GetEnumValue = GetEnumValue,
    .GetValueForEnum = GetValueForEnum,
    .FilterCanRun = LevelsCanRun,
};

bool AcceptsImageMode(int32_t imageMode) { return tonal::ModeIn(imageMode, kAcceptedModes); }

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  tonal::SetImageModeFlags(params, imageMode);
  bool eightBit = params->is8Bit != 0;
  int bytesPerPixel = 1;
  GetImageStuff(imageMode, eightBit, bytesPerPixel, params->depthScale);
  params->is8Bit = eightBit ? 1 : 0;
}

void InitParameters(Parameters* params) {
  *params = Parameters{};
  params->liveUpdate = 1;
  params->previewMode = 1;
  params->windowPosition = {-1, -1};
  params->windowSize = {-1, -1};
  params->estimateTime = 1;
  params->redBalance = params->greenBalance = params->blueBalance = params->luminanceBalance = 128;
  params->alertThreshold = 10;
  params->blacksAlertColor = {32768, 32768, 0};
  params->whitesAlertColor = {32768, 0, 0};
  params->histogramScale = 1;
  params->is8Bit = 1;
  SetImageModeFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t, const Parameters*) { return false; }

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PLevels(isPreview); }

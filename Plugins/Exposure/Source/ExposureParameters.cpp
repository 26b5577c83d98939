// The Exposure plug-in's single declaration of its settings: defaults, scripting keys,
// settings-file names, registry rows, ranges and identity, and the hooks the framework calls.
#include "Plugins/Exposure/Source/ExposureParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "Plugins/Exposure/Source/PExposure.h"

namespace {

constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

#define FIELD(name) int32_t(offsetof(Parameters, name))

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
static_assert(std::size(Controls) == 26);

static_assert(NamesHaveTwelveCharacters(Controls));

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
static_assert(std::size(ParamsToSave) == 38);

// The announced keys: every scripted Controls row but GRDs, which is read and recorded all the same.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {
    K("Expr"), K("ExSt"), K("OffV"), K("Shad"), K("SatP"), K("Lite"), K("MidT"), K("Dark"), K("Whit"),
    K("Blak"), K("UTrg"), K("DkLm"), K("LtLm"), K("Targ"), K("Soft"), K("FrCl"), K("ToCl"), K("Colr"),
    K("GRDu"), K("GRDi"), K("GRDm"), K("GRDc"), K("GRDp"), K("HsAP"), 0};
static_assert(std::size(DESCRIPTOR_ARRAY) == 24 + 1);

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

#undef FIELD

// Refuses, with a notice, the modes the pixel path cannot handle (multichannel, bitmap, indexed).
bool ExposureCanRun() { return tonal::CanRunInModes(tonal::kTonalModes); }

// No Controls row has an enumeration type: the scripting code's enumerated form is built in but
// never reaches these.
uint32_t GetEnumValue(uint32_t, uint32_t, const Parameters*) { return 0; }
int16_t GetValueForEnum(uint32_t, uint32_t, Parameters*, int32_t&) { return 0; }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Controls,
    .ParamsToSave = ParamsToSave,
    .DESCRIPTOR_ARRAY = DESCRIPTOR_ARRAY,
    .Ranges = Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 7,
    .vendorID = kVendorID,
    .pluginID = "EXPOSURE",
    .magichead = "EXPOSUREPRST",
    .DefaultSettingsFilName = "ExposureSettings",
    .registryKey = "Quorvellandis-Exposure QL-070500",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = true,
    .GetEnumValue = GetEnumValue,
    .GetValueForEnum = GetValueForEnum,
    .FilterCanRun = ExposureCanRun,
};

void InitParameters(Parameters* params) {
  *params = Parameters{};
  params->liveUpdate = 1;
  params->previewMode = 1;
  params->windowPosition = {-1, -1};
  params->windowSize = {-1, -1};
  params->estimateTime = 1;
  params->tabIndex = 1;
  params->lightLimit = 255;
  params->toColor = 255;
  params->softness = 50;
  params->blacksAlertColor = {32768, 32768, 0};
  params->whitesAlertColor = {32768, 0, 0};
  params->maskColor = {25700, 0, 8224};
  params->histogramScale = 1;
  params->gradContrast = 25;
  params->showDirection = 1;
  params->photoMode = 1;
  params->preserveDynamics = 1;
  tonal::SetImageModeFlags(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  if (!params->useBrightnessRange && (key == K("DkLm") || key == K("LtLm") || key == K("Targ"))) return true;
  if (!params->useColorRange && (key == K("FrCl") || key == K("ToCl") || key == K("Soft"))) return true;
  if (!params->useGraduated &&
      (key == K("GRDc") || key == K("GRDi") || key == K("GRDm") || key == K("GRDp") || key == K("GRDs")))
    return true;
  return false;
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PExposure(isPreview); }

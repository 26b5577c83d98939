// The Brightness plug-in's single declaration of its settings: defaults, scripting keys,
// settings-file names, registry rows, ranges and identity, and the hooks the framework calls.
#include "Plugins/Brightness/Source/BrightnessParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Brightness/Source/MBrightness.h"

namespace {

constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

#define FIELD(name) int32_t(offsetof(Parameters, name))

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
static_assert(std::size(Controls) == 20);

static_assert(NamesHaveTwelveCharacters(Controls));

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
static_assert(std::size(ParamsToSave) == 33);

constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {
    K("BrtP"), K("BrtO"), K("Pres"), K("Lite"), K("MidT"), K("Dark"), K("Whit"), K("Blak"), K("Colr"), K("FrCl"),
    K("ToCl"), K("GRDu"), K("GRDi"), K("GRDs"), K("GRDm"), K("GRDc"), K("GRDd"), K("GRDp"), K("HsAP"), 0};

// The scripting keys are exactly the keyed Controls rows.
constexpr bool DescriptorKeysAreControls() {
  size_t keyed = 0;
  for (const ControlDesc& row : Controls) {
    if (row.key == 0) continue;
    ++keyed;
    bool listed = false;
    for (DescriptorKeyID key : DESCRIPTOR_ARRAY) listed |= key == row.key;
    if (!listed) return false;
  }
  return keyed + 1 == std::size(DESCRIPTOR_ARRAY);
}
static_assert(DescriptorKeysAreControls());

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

#undef FIELD

bool BrightnessCanRun() { return tonal::CanRunInModes(tonal::kTonalModes); }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Controls,
    .ParamsToSave = ParamsToSave,
    .DESCRIPTOR_ARRAY = DESCRIPTOR_ARRAY,
    .Ranges = Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 4,
    .vendorID = kVendorID,
    .pluginID = "BRIGHTNS",
    .magichead = "BRIGHTNSPRST",
    .DefaultSettingsFilName = "BrightnessSettings",
    .registryKey = "Quorvellandis-Brightness QL-040300-2",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = BrightnessCanRun,
};

bool AcceptsImageMode(int32_t imageMode) { return tonal::ModeIn(imageMode, tonal::kTonalModes); }

void SetImageModeFlags(Parameters* params, int32_t imageMode) { tonal::SetImageModeFlags(params, imageMode); }

void InitParameters(Parameters* params) {
  *params = Parameters{};
  params->previewMode = 1;
  params->windowPosition = {-1, -1};
  params->windowSize = {-1, -1};
  params->estimateTime = 1;
  params->tabIndex = 1;
  params->liveUpdate = 1;
  params->preserveColors = 100;
  params->fromColor = 0;
  params->toColor = 255;
  params->softness = 50;
  params->histogramScale = 1;
  params->maskColor = {25700, 0, 8224};
  params->whitesAlertColor = {32768, 0, 0};
  params->blacksAlertColor = {32768, 32768, 0};
  params->gradContrast = 25;
  params->gradDiffusion = 0;
  params->showDirection = 1;
  params->photoMode = 1;
  SetImageModeFlags(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  if (!params->useColorRange && (key == K("FrCl") || key == K("ToCl") || key == K("Soft"))) return true;
  if (!params->useGraduated &&
      (key == K("GRDc") || key == K("GRDi") || key == K("GRDm") || key == K("GRDp") || key == K("GRDs")))
    return true;
  return false;
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new MBrightness(isPreview); }

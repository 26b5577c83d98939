// The Equalizer plug-in's single declaration of its settings: defaults, scripting keys,
// settings-file names, registry rows, ranges and identity, and the hooks the framework calls.
#include "Plugins/Equalizer/Source/EqualizerParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "Plugins/Equalizer/Source/PEqualization.h"

ImageStatistics gStats;

namespace {

constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

#define FIELD(name) int32_t(offsetof(Parameters, name))

constexpr ControlDesc Controls[] = {
    {"Amount______", FIELD(amount), kParamInteger, K("Eqal")},
    {"Lights------", FIELD(lights), kParamInteger, K("Lite")},
    {"Midtones----", FIELD(midtones), kParamInteger, K("MidT")},
    {"Darks-------", FIELD(darks), kParamInteger, K("Dark")},
    {"GraduatedEff", FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {"Direction___", FIELD(gradDirection), kParamInteger, K("GRDi")},
    {"ShowDirectio", FIELD(showDirection), kParamBoolean, K("GRDs")},
    {"Midpoint____", FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {"Contrast____", FIELD(gradContrast), kParamInteger, K("GRDc")},
    {"UseColorrang", FIELD(useColorRange), kParamBoolean, K("Colr")},
    {"FromColor___", FIELD(fromColor), kParamInteger, K("FrCl")},
    {"ToColor_____", FIELD(toColor), kParamInteger, K("ToCl")},
    {"SoftnessColo", FIELD(softnessColor), kParamInteger, K("Soft")},
    {"MaskUnchange", FIELD(maskUnchanged), kParamBoolean, 0},
    {"FollowSatura", FIELD(followSaturation), kParamBoolean, K("Foll")},
    {"antiposteriz", FIELD(antiPosterize), kParamInteger, K("HsAP")},
};
static_assert(std::size(Controls) == 16);
static_assert(NamesHaveTwelveCharacters(Controls));

constexpr SavedParamDesc ParamsToSave[] = {
    {FIELD(windowPosition), kParamInteger | kDialogState, K("WinP")},
    {FIELD(windowSize), kParamInteger | kDialogState, K("WinS")},
    {FIELD(estimateTime), kParamBoolean | kDialogState, K("EPTm")},
    {FIELD(previewMode), kParamInteger | kDialogState, K("PrvM")},
    {FIELD(selectedTab), kParamInteger | kDialogState, K("Tab2")},
    {FIELD(amount), kParamInteger, K("Eqal")},
    {FIELD(fromColor), kParamInteger, K("FrCl")},
    {FIELD(toColor), kParamInteger, K("ToCl")},
    {FIELD(softnessColor), kParamInteger, K("Soft")},
    {FIELD(lights), kParamInteger, K("Lite")},
    {FIELD(midtones), kParamInteger, K("MidT")},
    {FIELD(darks), kParamInteger, K("Dark")},
    {FIELD(antiPosterize), kParamInteger, K("HsAP")},
    {FIELD(histogramType), kParamInteger, K("HTpP")},
    {FIELD(histogramZoom), kParamInteger, K("HsZm")},
    {FIELD(maskColor), kParamColor, K("Mask")},
    {FIELD(maskUnchanged), kParamBoolean, K("MOOR")},
    {FIELD(useColorRange), kParamBoolean, K("Colr")},
    {FIELD(gradDirection), kParamInteger, K("GRDi")},
    {FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {FIELD(gradContrast), kParamInteger, K("GRDc")},
    {FIELD(gradDiffusion), kParamInteger, K("GRDd")},
    {FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {FIELD(showDirection), kParamBoolean, K("GRDs")},
    {FIELD(photoMode), kParamBoolean, K("GRDp")},
};
static_assert(std::size(ParamsToSave) == 25);

// GRDs joins the announced keys: the dialog records it, and a replay must read it back.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {K("Eqal"), K("Lite"), K("MidT"), K("Dark"), K("Colr"), K("FrCl"),
                                                K("ToCl"), K("Soft"), K("MOOR"), K("Foll"), K("GRDu"), K("GRDi"),
                                                K("GRDm"), K("GRDc"), K("GRDd"), K("HsAP"), K("GRDs"), 0};

// What arrives from outside is brought into the slider ranges. The zone weights mix by percent,
// the hue circle has 1024 steps and the histogram rescaling divides by its zoom. The direction is
// wrapped, not clamped (ReadScriptParametersDone).
constexpr ParamRange Ranges[] = {
    {FIELD(previewMode), 0, 4},      {FIELD(amount), 0, 100},         {FIELD(fromColor), 0, 1023},
    {FIELD(toColor), 0, 1023},       {FIELD(softnessColor), 0, 100},  {FIELD(lights), 0, 100},
    {FIELD(midtones), 0, 100},       {FIELD(darks), 0, 100},          {FIELD(antiPosterize), 0, 100},
    {FIELD(histogramType), 0, 4},    {FIELD(histogramZoom), 1, 10},   {FIELD(gradMidpoint), -100, 100},
    {FIELD(gradContrast), 0, 100},   {FIELD(gradDiffusion), 0, 100},
};

#undef FIELD

bool EqualizerCanRun() { return tonal::CanRunInModes(kEqualizerModes); }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Controls,
    .ParamsToSave = ParamsToSave,
    .DESCRIPTOR_ARRAY = DESCRIPTOR_ARRAY,
    .Ranges = Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .vendorID = kVendorID,
    .pluginID = "EQUALIZE",
    .magichead = "EQUALIZEPRST",
    .DefaultSettingsFilName = "EqualizerSettings",
    .registryKey = "Quorvellandis-Equalizer QL-020200",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = EqualizerCanRun,
};

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  const tonal::ImageModeFlags flags = tonal::ImageModeFlagsOf(imageMode);
  params->isGrey = flags.isGreyLike;
  params->isRGB = flags.isRGB;
  params->isCMYK = flags.isCMYK;
  params->isLab = flags.isLab;
}

void InitParameters(Parameters* params) {
  *params = Parameters{};
  params->liveUpdate = 1;
  params->previewMode = 1;
  params->windowPosition = {-1, -1};
  params->windowSize = {-1, -1};
  params->estimateTime = 1;
  params->selectedTab = 1;
  params->amount = 100;
  params->toColor = 1023;
  params->lights = params->midtones = params->darks = 100;
  params->maskColor = {25700, 0, 8224};
  params->histogramZoom = 1;
  params->gradContrast = 25;
  params->showDirection = 1;
  SetImageModeFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
  // Only the live record starts a run; local records must not forget a scan.
  if (params == gParams) gStats.scanDone = false;
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  if (!params->useColorRange && (key == K("FrCl") || key == K("ToCl") || key == K("Soft"))) return true;
  if (!params->useGraduated && (key == K("GRDc") || key == K("GRDi") || key == K("GRDm") || key == K("GRDs")))
    return true;
  return false;
}

void ReadScriptParametersDone(Parameters* params) { params->gradDirection = tonal::WrapDirection(params->gradDirection); }

MTilesManager* BuildTilesManager(bool isPreview) { return new MScanTilesManager(isPreview, &gStats); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PEqualization(isPreview); }

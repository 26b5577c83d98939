// The Tonefold plug-in's single declaration of its settings: defaults, scripting keys,
// settings-file names, registry rows, ranges and identity, and the hooks the framework calls.
#include "Plugins/Tonefold/Source/TonefoldParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "Plugins/Tonefold/Source/PTonefold.h"

namespace {

constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

#define FIELD(name) int32_t(offsetof(Parameters, name))

constexpr ControlDesc Controls[] = {
    {"ShadowExposu", FIELD(shadowExposure), kParamInteger, K("ShEx")},
    {"Underexposu-", FIELD(underexposure), kParamInteger, K("ShFc")},
    {"HighlightExp", FIELD(highlightExposure), kParamInteger, K("HiEx")},
    {"Overexposure", FIELD(overexposure), kParamInteger, K("HiFc")},
    {"Offset------", FIELD(offset), kParamInteger, K("Offs")},
    {"Blackpoint--", FIELD(blackpoint), kParamInteger, K("BlPt")},
    {"ShadowDepth-", FIELD(shadowDepth), kParamInteger, K("ShDP")},
    {"ShadowThresh", FIELD(shadowThreshold), kParamInteger, K("ShTh")},
    {"Effect------", FIELD(effect), kParamInteger, K("OvEf")},
    {"Saturation--", FIELD(saturation), kParamInteger, K("SatP")},
    {"GraduatedEff", FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {"Direction___", FIELD(gradDirection), kParamInteger, K("GRDi")},
    {"ShowDirectio", FIELD(showDirection), kParamBoolean, K("GRDs")},
    {"Midpoint____", FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {"Contrast____", FIELD(gradContrast), kParamInteger, K("GRDc")},
    {"Photomode___", FIELD(photoMode), kParamBoolean, K("GRDp")},
    {"antiposteriz", FIELD(antiPosterize), kParamInteger, K("HsAP")},
};
static_assert(std::size(Controls) == 17);
static_assert(NamesHaveTwelveCharacters(Controls));

constexpr SavedParamDesc ParamsToSave[] = {
    {FIELD(windowPosition), kParamInteger | kDialogState, K("WinP")},
    {FIELD(windowSize), kParamInteger | kDialogState, K("WinS")},
    {FIELD(estimateTime), kParamBoolean | kDialogState, K("EPTm")},
    {FIELD(previewMode), kParamInteger | kDialogState, K("PrvM")},
    {FIELD(shadowExposure), kParamInteger, K("ShEx")},
    {FIELD(underexposure), kParamInteger, K("ShFc")},
    {FIELD(highlightExposure), kParamInteger, K("HiEx")},
    {FIELD(overexposure), kParamInteger, K("HiFc")},
    {FIELD(offset), kParamInteger, K("Offs")},
    {FIELD(blackpoint), kParamInteger, K("BlPt")},
    {FIELD(shadowDepth), kParamInteger, K("ShDP")},
    {FIELD(shadowThreshold), kParamInteger, K("ShTh")},
    {FIELD(effect), kParamInteger, K("OvEf")},
    {FIELD(saturation), kParamInteger, K("SatP")},
    {FIELD(histogramType), kParamInteger, K("HTpP")},
    {FIELD(histogramZoom), kParamInteger, K("HsZm")},
    {FIELD(antiPosterize), kParamInteger, K("HsAP")},
    {FIELD(blackAlert), kParamBoolean, K("Blak")},
    {FIELD(whiteAlert), kParamBoolean, K("Wite")},
    {FIELD(gradDirection), kParamInteger, K("GRDi")},
    {FIELD(gradMidpoint), kParamInteger, K("GRDm")},
    {FIELD(gradContrast), kParamInteger, K("GRDc")},
    {FIELD(useGraduated), kParamBoolean, K("GRDu")},
    {FIELD(showDirection), kParamBoolean, K("GRDs")},
    {FIELD(photoMode), kParamBoolean, K("GRDp")},
};
static_assert(std::size(ParamsToSave) == 25);

// GRDs and HsAP join the announced keys: the dialog records them, and a replay must read them back.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {K("ShEx"), K("ShFc"), K("HiEx"), K("HiFc"), K("Offs"), K("BlPt"),
                                                K("ShDP"), K("ShTh"), K("Blak"), K("Wite"), K("OvEf"), K("SatP"),
                                                K("GRDu"), K("GRDi"), K("GRDm"), K("GRDc"), K("GRDp"), K("GRDs"),
                                                K("HsAP"), 0};

// What arrives from outside is brought into the ranges the tone table's formulas are laid out for:
// the exposures and factors in percent, the offset at most a quarter of the range either way, the
// black point below white, and the depth between none (0) and full (200). The direction is
// wrapped, not clamped (ReadScriptParametersDone).
constexpr ParamRange Ranges[] = {
    {FIELD(previewMode), 0, 4},       {FIELD(shadowExposure), 0, 100}, {FIELD(underexposure), 0, 100},
    {FIELD(highlightExposure), 0, 100}, {FIELD(overexposure), 0, 100}, {FIELD(offset), -100, 100},
    {FIELD(blackpoint), 0, 254},      {FIELD(shadowDepth), 0, 200},    {FIELD(shadowThreshold), 0, 255},
    {FIELD(effect), 0, 100},          {FIELD(saturation), 0, 200},     {FIELD(antiPosterize), 0, 100},
    {FIELD(histogramType), 0, 4},     {FIELD(histogramZoom), 1, 10},   {FIELD(gradMidpoint), -100, 100},
    {FIELD(gradContrast), 0, 100},
};

#undef FIELD

bool TonefoldCanRun() { return tonal::CanRunInModes(kTonefoldModes); }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Controls,
    .ParamsToSave = ParamsToSave,
    .DESCRIPTOR_ARRAY = DESCRIPTOR_ARRAY,
    .Ranges = Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .vendorID = kVendorID,
    .pluginID = "TONEFOLD",
    .magichead = "TONEFOLDPRST",
    .DefaultSettingsFilName = "TonefoldSettings",
    .registryKey = "Quorvellandis-Tonefold QL-020300",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = TonefoldCanRun,
};

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  const tonal::ImageModeFlags flags = tonal::ImageModeFlagsOf(imageMode);
  const bool oneChannelMode = imageMode == 1 || imageMode == 8 || imageMode == 10 || imageMode == 15;
  params->isSingleChannel = oneChannelMode || GetPlanesSpecial(imageMode) == 1;
  params->isGrey = flags.isGreyLike;
  params->isRGB = flags.isRGB;
  params->isCMYK = flags.isCMYK;
  params->isLab = flags.isLab;
}

void InitParameters(Parameters* params) {
  *params = Parameters{};
  params->previewMode = 1;
  params->windowPosition = {-1, -1};
  params->windowSize = {-1, -1};
  params->estimateTime = 1;
  params->liveUpdate = 1;
  params->shadowExposure = 50;
  params->underexposure = 85;
  params->overexposure = 85;
  params->shadowThreshold = 92;
  params->effect = 100;
  params->saturation = 100;
  params->histogramZoom = 1;
  params->gradContrast = 25;
  params->showDirection = 1;
  params->photoMode = 1;
  params->blackAlert = 1;
  params->whiteAlert = 1;
  SetImageModeFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  if (!params->useGraduated &&
      (key == K("GRDc") || key == K("GRDi") || key == K("GRDm") || key == K("GRDp") || key == K("GRDs")))
    return true;
  return params->isSingleChannel && key == K("SatP");
}

void ReadScriptParametersDone(Parameters* params) { params->gradDirection = tonal::WrapDirection(params->gradDirection); }

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PTonefold(isPreview); }

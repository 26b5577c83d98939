// The Contrast plug-in's single declaration of its settings: defaults, scripting keys,
// settings-file names, registry rows, ranges and identity, and the hooks the framework calls.
#include "Plugins/Contrast/Source/ContrastParameters.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>

#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Contrast/Source/PContrast.h"

namespace {

constexpr FourCC K(const char (&code)[5]) { return MakeFourCC(code); }

#define FIELD(name) int32_t(offsetof(Parameters, name))

// Rows 24 and 25 cross on purpose: the green field is scripted under YelC and the yellow field
// under GrnC, and recorded descriptors read back into the same fields.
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
static_assert(std::size(Controls) == 32);

static_assert(NamesHaveTwelveCharacters(Controls));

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
static_assert(std::size(ParamsToSave) == 39);

// GRDd names no field here and GRDs is recorded without being announced: both as the host
// has always been told.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {
    K("SatC"), K("UnSC"), K("GenC"), K("BWCo"), K("Pres"), K("ShBW"), K("BlPt"), K("WhPt"), K("WrmC"),
    K("CldC"), K("RedC"), K("YelC"), K("GrnC"), K("UTrg"), K("DkLm"), K("LtLm"), K("Targ"), K("Colr"),
    K("FrCl"), K("ToCl"), K("Soft"), K("Lite"), K("MidT"), K("Dark"), K("GRDu"), K("GRDi"), K("GRDm"),
    K("GRDc"), K("GRDd"), K("GRDp"), K("HsAP"), 0};
static_assert(std::size(DESCRIPTOR_ARRAY) == 32);

// Every announced key but GRDd is the key of a Controls row.
constexpr bool AnnouncedKeysAreControls() {
  for (DescriptorKeyID key : DESCRIPTOR_ARRAY) {
    if (key == 0 || key == K("GRDd")) continue;
    bool found = false;
    for (const ControlDesc& row : Controls) found |= row.key == key;
    if (!found) return false;
  }
  return true;
}
static_assert(AnnouncedKeysAreControls());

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

#undef FIELD

bool ContrastCanRun() { return tonal::CanRunInModes(tonal::kTonalModes); }

bool OneOf(uint32_t key, std::initializer_list<FourCC> keys) {
  for (FourCC k : keys)
    if (key == k) return true;
  return false;
}

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Controls,
    .ParamsToSave = ParamsToSave,
    .DESCRIPTOR_ARRAY = DESCRIPTOR_ARRAY,
    .Ranges = Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 6,
    .vendorID = kVendorID,
    .pluginID = "CONTRAST",
    .magichead = "CONTRASTPRST",
    .DefaultSettingsFilName = "ContrastSettings",
    .registryKey = "Quorvellandis-Contrast QL-060500",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = ContrastCanRun,
};

bool AcceptsImageMode(int32_t imageMode) { return tonal::ModeIn(imageMode, tonal::kTonalModes); }

void SetImageModeFlags(Parameters* params, int32_t imageMode) { tonal::SetImageModeFlags(params, imageMode); }

void InitParameters(Parameters* params) {
  *params = Parameters{};
  params->liveUpdate = 1;
  params->saturatedColors = 100;
  params->unsaturatedColors = 100;
  params->windowPosition = {-1, -1};
  params->windowSize = {-1, -1};
  params->previewMode = 1;
  params->estimateTime = 1;
  params->tabIndex = 1;
  params->tabIndex2 = 1;
  params->midtoneWidth = 50;
  params->shift = 128;
  params->lightLimit = 255;
  params->target = 128;
  params->softness = 50;
  params->toColor = 255;
  params->lights = 100;
  params->midtones = 100;
  params->darks = 100;
  params->histogramScale = 1;
  params->maskColor = {25700, 0, 8224};
  params->whitesAlertColor = {32768, 0, 0};
  params->blacksAlertColor = {32768, 32768, 0};
  params->gradContrast = 25;
  params->showDirection = 1;
  params->photoMode = 1;
  SetImageModeFlags(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  if (!params->useBrightnessRange && OneOf(key, {K("DkLm"), K("LtLm"), K("Targ")})) return true;
  if (!params->useColorRange && OneOf(key, {K("FrCl"), K("ToCl"), K("Soft")})) return true;
  return !params->useGraduated && OneOf(key, {K("GRDc"), K("GRDi"), K("GRDm"), K("GRDp"), K("GRDs")});
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PContrast(isPreview); }

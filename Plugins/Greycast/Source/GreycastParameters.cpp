// The Greycast plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in GreycastParameters.h.
#include "Plugins/Greycast/Source/GreycastParameters.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Plugins/Greycast/Source/PGreycast.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"

// Every tiles manager built below gets a pointer to this one object, so preview and final runs
// share it. StartRecord clears its scandone flag when the live record is initialised.
ImageStatistics gStats;

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 6,
    .pluginID = "GREYCAST",
    .magichead = "GREYCASTPRST",
    .DefaultSettingsFilName = "GreycastSettings",
    .registryKey = "Quorvellandis-Greycast QL-060400_1",
});

namespace {

// The same code as the method row's enumType; the two enum hooks answer for this type alone.
constexpr FourCC kMethodType = MakeFourCC("ShMt");

// The method's enumerations, in method order, as the method row lists them.
constexpr FourCC MethodEnum(int32_t method) {
  // Each entry is four characters and a space, so entry m starts at 5 * m: method 8 starts at 40,
  // "ShMA". This relies on the method row being first in kParameterRows, and on a method within
  // 0..9.
  const char* s = kParameterRows[0].enumValues + 5 * method;
  return (FourCC(uint8_t(s[0])) << 24) | (FourCC(uint8_t(s[1])) << 16) | (FourCC(uint8_t(s[2])) << 8) |
         FourCC(uint8_t(s[3]));
}
// The last two codes do not follow the numbering, so method 8 is ShMA and method 9 is ShM9. The
// check also fails if another row is moved to the front.
static_assert(MethodEnum(8) == MakeFourCC("ShMA") && MethodEnum(9) == MakeFourCC("ShM9"));

// The clamp keeps a damaged record from reading past the list: a method of 12 is written as method
// 9, ShM9.
uint32_t GetEnumValue(uint32_t enumType, uint32_t, const Parameters* params) {
  if (enumType != kMethodType) return 0;
  return MethodEnum(std::clamp(params->method, 0, greycast::kMethodCount - 1));
}

// A foreign type returns 0 as a match does, but leaves out untouched.
int16_t GetValueForEnum(uint32_t enumType, uint32_t enumValue, Parameters*, int32_t& out) {
  if (enumType != kMethodType) return 0;
  for (int32_t m = 0; m < greycast::kMethodCount; ++m)
    if (MethodEnum(m) == enumValue) {
      out = m;
      return 0;
    }
  return -100; // not a method: the key is skipped, the method stays
}

// The registry holds the colours without their integer mirrors, so the mirrors are recomputed
// after it was read. The descriptor hook converts the other way.
void MirrorsFollowColours() {
  if (gParams) ColorToColors(gParams);
}

void NoRegistryWriteStep() {}

// When a recorded descriptor leaves a key out, by the method and the switches.
struct IgnoreRule {
  std::string_view keys; // four characters each, space-separated
  // True means the key is omitted. The lambdas capture nothing, so they convert to plain function
  // pointers and the table can be constexpr.
  bool (*leftOut)(const Parameters& p);
};

// The methods that work from grey picks, from three greys to six.
bool Grey(int32_t m) { return m >= 5 && m <= 9; }

// Each key stands in one rule, because the lookup stops at the first rule that lists it. Method 4
// uses zone C's switch for its change-to colour: with it set, PkCR to ChTB are recorded while AdjC
// and the ZCC keys are left out.
constexpr IgnoreRule kIgnoreRules[] = {
    {"AtEx", [](const Parameters& p) { return Grey(p.method); }},
    {"AuPC", [](const Parameters& p) { return p.method > 2; }},
    {"OrCy YeBl GrMg FilR FilG FilB", [](const Parameters& p) { return p.method > 4; }},
    {"CoFi BrtB", [](const Parameters& p) { return p.method != 3; }},
    {"DkLm LtLm Targ Soft", [](const Parameters& p) { return p.method != 3 || !p.brightnessRange; }},
    {"PkCR PkCG PkCB ChTR ChTG ChTB", [](const Parameters& p) { return p.method != 4 || !p.useZoneC; }},
    {"ZnAB ZnBB ZnCB", [](const Parameters& p) { return !Grey(p.method); }},
    {"ZnDB", [](const Parameters& p) { return p.method < 7 || p.method > 9; }},
    {"ZnEB ZnFB", [](const Parameters& p) { return p.method != 9; }},
    {"AdjA ZACR ZACG ZACB", [](const Parameters& p) { return !p.useZoneA; }},
    {"AdjB ZBCR ZBCG ZBCB", [](const Parameters& p) { return !p.useZoneB; }},
    {"AdjC ZCCR ZCCG ZCCB", [](const Parameters& p) { return !p.useZoneC || p.method == 4; }},
    {"AdjD ZDCR ZDCG ZDCB", [](const Parameters& p) { return !p.useZoneD; }},
    {"AdjE ZECR ZECG ZECB", [](const Parameters& p) { return !p.useZoneE; }},
    {"AdjF ZFCR ZFCG ZFCB", [](const Parameters& p) { return !p.useZoneF; }},
    {"PicB", [](const Parameters& p) {
       return !(p.useZoneA || p.useZoneB || p.useZoneC || p.useZoneD || p.useZoneE || p.useZoneF);
     }},
};

bool Lists(std::string_view keys, uint32_t key) {
  // The bound lets the last key end the string without a space: in "CoFi BrtB", 9 characters, the
  // second key starts at 5 and 5 + 4 is still allowed.
  for (size_t i = 0; i + 4 <= keys.size(); i += 5) {
    const FourCC k = (FourCC(uint8_t(keys[i])) << 24) | (FourCC(uint8_t(keys[i + 1])) << 16) |
                     (FourCC(uint8_t(keys[i + 2])) << 8) | FourCC(uint8_t(keys[i + 3]));
    if (k == key) return true;
  }
  return false;
}

// The nine colours that have integer mirrors, each beside its three integers.
struct MirrorPair {
  RGBColor Parameters::*color;
  int32_t Parameters::*r;
  int32_t Parameters::*g;
  int32_t Parameters::*b;
};

// Both conversions walk this table, so a colour with mirrors that is missing here would be updated
// in neither direction. The mask and alert colours have no mirrors.
constexpr MirrorPair kMirrors[] = {
    {&Parameters::filterColor, &Parameters::filterColorR, &Parameters::filterColorG, &Parameters::filterColorB},
    {&Parameters::pickedColor, &Parameters::pickedColorR, &Parameters::pickedColorG, &Parameters::pickedColorB},
    {&Parameters::changeToColor, &Parameters::changeToR, &Parameters::changeToG, &Parameters::changeToB},
    {&Parameters::zoneColorA, &Parameters::zoneARValue, &Parameters::zoneAGValue, &Parameters::zoneABValue},
    {&Parameters::zoneColorB, &Parameters::zoneBRValue, &Parameters::zoneBGValue, &Parameters::zoneBBValue},
    {&Parameters::zoneColorC, &Parameters::zoneCRValue, &Parameters::zoneCGValue, &Parameters::zoneCBValue},
    {&Parameters::zoneColorD, &Parameters::zoneDRValue, &Parameters::zoneDGValue, &Parameters::zoneDBValue},
    {&Parameters::zoneColorE, &Parameters::zoneERValue, &Parameters::zoneEGValue, &Parameters::zoneEBValue},
    {&Parameters::zoneColorF, &Parameters::zoneFRValue, &Parameters::zoneFGValue, &Parameters::zoneFBValue},
};

// Host channels run to 32768 and mirrors to 255; this is the ratio of the two.
constexpr float kHostScale = 128.50197f;

// Adding 0.5 before the cut rounds to the nearest: 16448 / 128.50197 is about 127.998 and becomes
// 128, the default of the grey mirrors.
int32_t MirrorOf(uint16_t channel) { return int32_t(double(float(channel) / kHostScale) + 0.5); }

// A mirror outside 0..255 (a hand-edited file) is brought into range rather than wrapped.
uint16_t ChannelOf(int32_t mirror) {
  // 128 gives 16448.25 and so 16448, the value of kMidGrey; 300 is held at 255 and gives 32768.
  return uint16_t(double(float(std::clamp(mirror, 0, 255)) * kHostScale) + 0.5);
}

// Only the live record starts a run; local records must not forget a scan.
void StartRecord(Parameters* params, int32_t imageMode) {
  SetImageModeFields(params, imageMode);
  ColorToColors(params);
  if (params == gParams) gStats.scandone = false;
}

} // namespace

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = true,
    .GetEnumValue = GetEnumValue,
    .GetValueForEnum = GetValueForEnum,
    .ReadRegistryParametersDone = MirrorsFollowColours,
    .WriteRegistryParametersDone = NoRegistryWriteStep,
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
};

// All four flags are set on every call, so nothing is left from an earlier mode. Lab modes 9 and
// 12 count as grey too, and mode 15 is grey with no other flag.
void SetImageModeFields(Parameters* params, int32_t m) {
  params->isGrey = m <= 15 && (m == 1 || m == 8 || m == 9 || m == 10 || m == 12 || m == 15);
  params->isLab = params->isCMYK = params->isRGB = false;
  if (m > 13) return;
  if (m == 9 || m == 12)
    params->isLab = true;
  else if (m == 4 || m == 13)
    params->isCMYK = true;
  else if (m == 3 || m == 11)
    params->isRGB = true;
}

// Mirrors survive the trip to a colour and back, but a colour can lose precision through its
// mirror: 16400 becomes 128 and returns as 16448.
void ColorsToColor(Parameters* params) {
  for (const MirrorPair& m : kMirrors) {
    RGBColor& c = params->*m.color;
    c.red = ChannelOf(params->*m.r);
    c.green = ChannelOf(params->*m.g);
    c.blue = ChannelOf(params->*m.b);
  }
}

void ColorToColors(Parameters* params) {
  for (const MirrorPair& m : kMirrors) {
    const RGBColor& c = params->*m.color;
    params->*m.r = MirrorOf(c.red);
    params->*m.g = MirrorOf(c.green);
    params->*m.b = MirrorOf(c.blue);
  }
}

void InitParameters(Parameters* params) {
  std::memset(static_cast<void*>(params), 0, sizeof *params); // padding too: the record is kept byte for byte
  ApplyRowDefaults(kParameterRows, params);
  // Comes after the defaults, since the mirrors are computed from the default colours. Without a
  // filter record the image counts as RGB.
  StartRecord(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

// A key that no rule lists, such as the method's "Char", is recorded under every method.
bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  for (const IgnoreRule& rule : kIgnoreRules)
    if (Lists(rule.keys, key)) return rule.leftOut(*params);
  return false;
}

// Descriptors carry the mirrors and not the colours, so the colours are rebuilt from what was
// read.
void ReadScriptParametersDone(Parameters* params) { ColorsToColor(params); }

MTilesManager* BuildTilesManager(bool isPreview) { return new GreycastTilesManager(isPreview, &gStats); }
MTileTransformer* BuildTileTransformer(bool isPreview) { return new PGreycast(isPreview); }

// The Sharpness plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in SharpnessParameters.h.
#include "Plugins/Sharpness/Source/SharpnessParameters.h"

#include <cstring>

#include "Plugins/Sharpness/Source/PSharpness.h"
#include "Plugins/Sharpness/Source/SharpenMath.h"
#include "Plugins/Sharpness/Source/PSharpnessTilesManager.h"
#include "PluginsCommon/ParameterRowsHooks.h"

namespace {

constexpr FourCC Code(const char* c) {
  return (FourCC(uint8_t(c[0])) << 24) | (FourCC(uint8_t(c[1])) << 16) | (FourCC(uint8_t(c[2])) << 8) |
         FourCC(uint8_t(c[3]));
}

const ParamRow* EnumRowOf(uint32_t enumType) {
  for (const ParamRow& row : kParameterRows)
    if (row.Enumerated() && uint32_t(row.TableType()) == enumType) return &row;
  return nullptr;
}

// The enumerator at `index` of the row's space-separated list; 0 outside it.
uint32_t EnumeratorAt(const ParamRow& row, uint32_t index) {
  const size_t count = (std::strlen(row.enumValues) + 1) / 5;
  return index < count ? Code(row.enumValues + 5 * index) : 0;
}

uint32_t SharpnessEnumValue(uint32_t enumType, uint32_t fieldValue, const Parameters*) {
  const ParamRow* row = EnumRowOf(enumType);
  return row ? EnumeratorAt(*row, fieldValue) : 0;
}

int16_t SharpnessValueForEnum(uint32_t enumType, uint32_t enumValue, Parameters*, int32_t& out) {
  const ParamRow* row = EnumRowOf(enumType);
  if (!row) return -100;
  for (uint32_t i = 0; EnumeratorAt(*row, i) != 0; ++i) {
    if (EnumeratorAt(*row, i) == enumValue) {
      out = int32_t(i);
      return 0;
    }
  }
  return -100;
}

} // namespace

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 6,
    .pluginID = "SHARPNES",
    .magichead = "SHARPNESPRST",
    .DefaultSettingsFilName = "SharpnessSettings",
    .registryKey = "Quorvellandis-Sharpness QL-070300",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = true,
    .GetEnumValue = SharpnessEnumValue,
    .GetValueForEnum = SharpnessValueForEnum,
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
};

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  const uint32_t mode = uint16_t(imageMode);
  params->singleChannel = mode <= 15 && ((0x8502u >> mode) & 1u) ? 1 : 0;
}

void InitParameters(Parameters* params) {
  std::memset(params, 0, sizeof *params); // padding too: the record is kept byte for byte
  ApplyRowDefaults(kParameterRows, params);
  SetImageModeFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  if (key == Code("Anti")) return params->method == sharpness::BlurOnly;
  if (key == Code("MOOR")) return !params->useBrightness && !params->useColorRange;
  return RowKeyIgnored(kParameterRows, key, params);
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new PSharpnessTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PSharpness(isPreview); }

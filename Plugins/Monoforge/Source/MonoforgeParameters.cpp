// The Monoforge plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in MonoforgeParameters.h.
#include "Plugins/Monoforge/Source/MonoforgeParameters.h"

#include <cstring>

#include "PluginsCommon/ParameterRowsHooks.h"
#include "Plugins/Monoforge/Source/PMonoforge.h"

namespace {

constexpr uint32_t Code(const char* text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

struct Enumeration {
  uint32_t type;
  const char* values; // four characters each, space-separated
  int32_t count;
};
constexpr Enumeration kEnumerations[] = {{Code(kFilmType), kFilmValues, kFilmCount},
                                         {Code(kFilterType), kFilterValues, kFilterCount}};

const Enumeration* EnumerationOf(uint32_t type) {
  for (const Enumeration& e : kEnumerations)
    if (e.type == type) return &e;
  return nullptr;
}

// A field value outside the table (a record the rows never clamped) answers 0, never a read past it.
uint32_t GetEnumValue(uint32_t enumType, uint32_t fieldValue, const Parameters*) {
  const Enumeration* e = EnumerationOf(enumType);
  if (!e || fieldValue >= uint32_t(e->count)) return 0;
  return Code(e->values + 5 * fieldValue);
}

int16_t GetValueForEnum(uint32_t enumType, uint32_t enumValue, Parameters*, int32_t& out) {
  const Enumeration* e = EnumerationOf(enumType);
  if (!e) return -100;
  for (int32_t i = 0; i < e->count; ++i)
    if (Code(e->values + 5 * i) == enumValue) {
      out = i;
      return 0;
    }
  return -100;
}

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  params->ColorImage = 1;
  params->CMYKMode = 0;
  const uint32_t mode = uint32_t(uint16_t(imageMode));
  if (mode > 15) return;
  if (mode == 1 || mode == 8 || mode == 10 || mode == 15) params->ColorImage = 0;
  else if (mode == 4 || mode == 13) params->CMYKMode = 1;
}

} // namespace

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "MONOFORG",
    .magichead = "MONOFORGPRST",
    .DefaultSettingsFilName = "MonoforgeSettings",
    .registryKey = "Quorvellandis-Monoforge QL-010800-3",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = true,
    .GetEnumValue = GetEnumValue,
    .GetValueForEnum = GetValueForEnum,
    .FilterCanRun = tonal::CanRunIn<kAcceptedModes>,
};

QL_ROW_HOOKS(kParameterRows, PMonoforge, SetImageModeFields)

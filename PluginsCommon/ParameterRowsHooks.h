// The identity and hooks of a filter whose settings are all its rows (ParameterRows.h): the tables,
// the defaults and the keys a recorded descriptor leaves out follow from the rows, so a filter names
// only its identity, its image fields and its transformer.
//
//   const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({.PLUGIN_VERSION = 4, ...});
//   QL_ROW_HOOKS(kParameterRows, MBrightness, SetImageModeFlags)
#pragma once

#include <cstdint>
#include <cstring>

#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

// `id` with the framework's tables taken from `Rows`.
template <const auto& Rows>
constexpr PluginIdentity RowsIdentity(PluginIdentity id) {
  using Tables = DerivedTables<Rows>;
  id.Controls = Tables::Controls;
  id.ParamsToSave = Tables::ParamsToSave;
  id.DESCRIPTOR_ARRAY = Tables::DESCRIPTOR_ARRAY.data();
  id.Ranges = Tables::Ranges;
  return id;
}

// For a filter with the enumerated descriptor form but no enumerated row: the scripting code never
// reaches these.
uint32_t NoEnumValue(uint32_t enumType, uint32_t fieldValue, const Parameters* params);
int16_t NoValueForEnum(uint32_t enumType, uint32_t enumValue, Parameters* params, int32_t& out);

// `traits` with the enumerated descriptor form, for a filter none of whose rows is an enumeration.
constexpr PluginTraits EnumeratedFormWithoutEnumerations(PluginTraits traits) {
  traits.enumeratedScriptValues = true;
  traits.GetEnumValue = NoEnumValue;
  traits.GetValueForEnum = NoValueForEnum;
  return traits;
}

// The hooks every row filter defines alike. `SetImageFields(params, imageMode)` fills the fields
// derived from the host's image mode (RGB when no host is there), after the rows' defaults.
#define QL_ROW_HOOKS(Rows, Transformer, SetImageFields) \
  QL_ROW_HOOKS_MANAGED_BY(Rows, Transformer, SetImageFields, MTilesManager)

// The same for a filter whose tiles go through a manager of its own, made as
// `Manager(isPreview, extra...)`.
#define QL_ROW_HOOKS_MANAGED_BY(Rows, Transformer, SetImageFields, Manager, ...)                               \
  bool IgnoreScriptParameter(uint32_t key, const Parameters* params) { return RowKeyIgnored(Rows, key, params); } \
  QL_ROW_HOOKS_BUT_IGNORE_(Rows, Transformer, SetImageFields, Manager __VA_OPT__(, ) __VA_ARGS__)

// The same for a filter that also leaves out keys by a rule of its own: `AlsoIgnored(key, params)`
// answers true for a key the rows would record.
#define QL_ROW_HOOKS_ALSO_IGNORING(Rows, Transformer, SetImageFields, AlsoIgnored)                             \
  bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {                                        \
    return RowKeyIgnored(Rows, key, params) || AlsoIgnored(key, params);                                      \
  }                                                                                                           \
  QL_ROW_HOOKS_BUT_IGNORE_(Rows, Transformer, SetImageFields, MTilesManager)

// The same for a filter that defines ReadScriptParametersDone itself (one whose fields mirror each
// other in two forms and must be rebuilt after a descriptor or a settings file was read).
#define QL_ROW_HOOKS_WITHOUT_SCRIPT_DONE(Rows, Transformer, SetImageFields, Manager, ...)                      \
  bool IgnoreScriptParameter(uint32_t key, const Parameters* params) { return RowKeyIgnored(Rows, key, params); } \
  QL_ROW_HOOKS_CORE_(Rows, Transformer, SetImageFields, Manager __VA_OPT__(, ) __VA_ARGS__)

#define QL_ROW_HOOKS_BUT_IGNORE_(Rows, Transformer, SetImageFields, Manager, ...)                              \
  void ReadScriptParametersDone(Parameters*) {}                                                               \
  QL_ROW_HOOKS_CORE_(Rows, Transformer, SetImageFields, Manager __VA_OPT__(, ) __VA_ARGS__)

#define QL_ROW_HOOKS_CORE_(Rows, Transformer, SetImageFields, Manager, ...)                                    \
  void InitParameters(Parameters* params) {                                                                   \
    /* all zeros, padding too: the record is kept byte for byte, and an assigned temporary's */              \
    /* padding need not be */                                                                                 \
    std::memset(static_cast<void*>(params), 0, sizeof *params);                                               \
    ApplyRowDefaults(Rows, params);                                                                           \
    SetImageFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor)); \
  }                                                                                                           \
  MTilesManager* BuildTilesManager(bool isPreview) { return new Manager(isPreview __VA_OPT__(, ) __VA_ARGS__); } \
  MTileTransformer* BuildTileTransformer(bool isPreview) { return new Transformer(isPreview); }

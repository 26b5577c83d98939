// How a plug-in describes its Parameters record to the framework. The framework never names a
// field: scripting, the registry and settings files reach fields only through these rows.
//
// A plug-in declares one row per field (ParameterRows.h) and hands the tables derived from them
// over in its identity:
//
//   using Tables = DerivedTables<kParameterRows>;
//   const PluginIdentity kPluginIdentity{.Controls = Tables::Controls, .ParamsToSave = Tables::ParamsToSave,
//                                        .DESCRIPTOR_ARRAY = Tables::DESCRIPTOR_ARRAY.data(),
//                                        .Ranges = Tables::Ranges, ...};
//
// (designated initialisers in the member order of PluginIdentity; vendorID and FORMAT_VERSION
// default to the suite's common values).
//
// Ranges: every value that arrives from a descriptor, the registry or a settings file is untrusted.
// After each such read (successful or not, and before the Done hook) the framework clamps
//  - every integer field listed in `Ranges` to [min, max],
//  - every colour field of either table to the host's 0..32768,
// and stores booleans as 0 or 1. A field appears in `Ranges` once, whichever tables carry it;
// fields without a row there (window points, values any integer suits) are left as read.
// Enumerated fields list the range of the plug-in's own numbering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "Platform/HostAPI/HostAPI.h"

struct Parameters;

// Row types. Any other `ControlDesc` type is the four-character code of an enumeration type whose
// field is a 32-bit integer.
enum : int32_t {
  kParamInteger = 0,
  kParamBoolean = 1,
  kParamColor = 2, // RGBColor, three 16-bit channels 0..32768
  kDialogState = 0x100, // ParamsToSave only: window, preview and tab state
};

// One scripted and filed value. `name` holds 12 significant characters padded with '-' or '_';
// only those 12 are used.
struct ControlDesc {
  char name[16];
  int32_t offset; // in Parameters
  int32_t type;
  uint32_t key;   // scripting key; 0 = filed in settings files only
};

// One registry item.
struct SavedParamDesc {
  int32_t offset;
  int32_t type; // kParamInteger, kParamBoolean or kParamColor, plus kDialogState
  uint32_t key;
};

// The valid values of one 32-bit integer field, bounds included.
struct ParamRange {
  int32_t offset;
  int32_t min;
  int32_t max;
};

inline constexpr char kVendorID[] = "Quorvellandis---";
inline constexpr int32_t kSettingsNameLength = 12;

// Each settings-file name fills exactly its twelve significant characters, the rest of the field
// zero: a plug-in checks its Controls table at compile time with this.
constexpr bool NamesHaveTwelveCharacters(std::span<const ControlDesc> rows) {
  for (const ControlDesc& row : rows)
    for (int i = 0; i < 16; ++i)
      if ((row.name[i] == 0) != (i >= kSettingsNameLength)) return false;
  return true;
}

struct PluginIdentity {
  std::span<const ControlDesc> Controls = {};          // NUM_PARAMS rows, settings-file order
  std::span<const SavedParamDesc> ParamsToSave = {};   // fixed row count, no terminating row
  const DescriptorKeyID* DESCRIPTOR_ARRAY = nullptr;   // zero-terminated
  std::span<const ParamRange> Ranges = {};
  int32_t FORMAT_VERSION = 1;
  int32_t PLUGIN_VERSION = 1;
  const char* vendorID = kVendorID;   // 16 characters, no terminator relied on
  const char* pluginID;               // 8 characters
  const char* magichead;              // 12 characters
  const char* DefaultSettingsFilName; // proposed name when the user saves settings
  const char* registryKey;            // key of the plug-in's registry entry

  int32_t NumParams() const { return int32_t(Controls.size()); }
};

// Each plug-in defines one.
extern const PluginIdentity kPluginIdentity;

// The type of a ParamsToSave row without its dialog-state flag.
constexpr int32_t BaseType(int32_t type) { return type & ~kDialogState; }
constexpr bool IsDialogState(int32_t type) { return (type & kDialogState) != 0; }

// Bytes a field of this row type occupies (integers and enumerations 4, booleans 1, colours 6).
size_t FieldSize(int32_t baseType);

// A scratch record of the plug-in's size, zeroed, aligned for any field.
class ParametersBuffer {
public:
  explicit ParametersBuffer(size_t size);
  Parameters* get() { return reinterpret_cast<Parameters*>(storage_.get()); }
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(storage_.get()); }

private:
  std::unique_ptr<std::max_align_t[]> storage_;
};

// Field access by byte offset; copies, so a record's alignment never matters.
int32_t GetIntField(const Parameters* params, int32_t offset);
void SetIntField(Parameters* params, int32_t offset, int32_t value);
uint8_t GetByteField(const Parameters* params, int32_t offset);
void SetBoolField(Parameters* params, int32_t offset, bool value);
RGBColor GetColorField(const Parameters* params, int32_t offset);
void SetColorField(Parameters* params, int32_t offset, RGBColor value);

// Brings every field that a read may have filled into its valid range (see above).
void ClampParameters(Parameters* params);

// The first Controls row whose key is `key`, or null (always null for key 0).
const ControlDesc* FindControlByKey(uint32_t key);

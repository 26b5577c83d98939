// A filter's rows as its build exports them (<Name>.rows.json beside the bundles), and what the
// contract suites make of them: descriptors, registry entries and settings files built row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Host/Descriptor.h"
#include "Plugins/Contract/FilterContract.h"

namespace contract {

struct RowFacts {
  std::string key;
  std::string name; // settings-file name; empty when the row is not filed
  std::string type; // integer, boolean, color, enum
  int32_t field = -1;
  size_t size = 0;
  bool filed = false, scripted = false, dialogState = false;
  bool dialogOnly = false; // a scripted key only the dialog acts on
  int32_t saved = -1, announced = -1, recordedWhile = -1, tag = 0;
  std::optional<int32_t> min, max;
  int32_t value = 0;             // default of an integer or boolean
  std::vector<uint32_t> color;   // default of a colour
  std::string enumType;          // an enumeration's type and its values; `value` indexes them
  std::vector<std::string> values;
};

// How --set writes a value of the row: an integer, true or false, or enum:TYPE.VALUE.
std::string SetText(const RowFacts* row, int32_t value);

std::vector<RowFacts> LoadRows(const std::string& bundle);

const RowFacts* FindRow(const std::vector<RowFacts>& rows, const std::string& key);
// The registry's row of a key (a field may travel as a boolean in scripts and as an integer there).
const RowFacts* FindSavedRow(const std::vector<RowFacts>& rows, const std::string& key);

// The rows stored in the registry, in the entry's order.
std::vector<const RowFacts*> SavedRows(const std::vector<RowFacts>& rows);

// Settings as a descriptor, booleans where the key's row is a boolean, the enumeration of the value
// where it is enumerated.
qlhost::Descriptor DescriptorOf(const std::vector<RowFacts>& rows, const std::vector<Setting>& settings);

// A registry entry as the plug-in writes one: every saved row in order, at its default unless
// `values` names it.
qlhost::Descriptor RegistryEntryOf(const std::vector<RowFacts>& rows, const std::vector<Setting>& values);

// A settings file as the plug-in writes one: the filter's signature, then every filed row in order,
// at its default unless `values` names it.
std::vector<uint8_t> SettingsFileOf(const FilterContract& filter, const std::vector<RowFacts>& rows,
                                    const std::vector<Setting>& values);

// A value of a field as the record holds it (integers little-endian, booleans one byte).
int32_t FieldValue(const std::vector<uint8_t>& record, const RowFacts& row);

} // namespace contract

/*
 * Turns a bundle's exported JSON rows into typed facts, then uses them to write chosen settings as
 * script descriptors, registry entries, settings files or command text, and to read a field back
 * from a raw record. LoadRows comes first, and its vector is passed to the other functions, which
 * keep no state of their own. The finders and SavedRows return pointers into that vector, so it
 * must outlive them and must not be resized meanwhile. Registry entries and settings files cover
 * whole sets of rows and fall back on defaults, while a descriptor holds only the settings it is
 * given.
 */
#include "Plugins/Contract/BundleRows.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Plugins/TestKit/PluginRun.h"

namespace contract {

namespace {

// Exactly sixteen characters, so the sixteen bytes copied into a settings file stop just before
// the terminator.
constexpr char kVendor[] = "Quorvellandis---";

// Shifting from the top byte down fixes the order whatever the machine's own: 1 is appended as 0,
// 0, 0, 1.
void PutBigEndian(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

// If a key is listed twice, its first value wins.
int32_t ValueOf(const RowFacts& row, const std::vector<Setting>& values) {
  for (const auto& [key, value] : values)
    if (row.key == key) return value;
  return row.value;
}

// The enumerator of an index, the nearest one for an index past the ends.
const char* EnumValue(const RowFacts& row, int32_t value) {
  // With three values, 7 selects index 2 and -1 selects index 0. The returned pointer belongs to
  // the row's own string and lasts only as long as the row does.
  return row.values.at(size_t(std::clamp(value, 0, int32_t(row.values.size()) - 1))).c_str();
}

} // namespace

std::vector<RowFacts> LoadRows(const std::string& bundle) {
  const std::filesystem::path path = std::filesystem::path(QL_ROWS_DIR) / (bundle + ".rows.json");
  std::ifstream in(path);
  // Parsing with exceptions off yields a discarded value for a missing or malformed file. That is
  // not an array, so the single check below covers both failures.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_array()) throw std::runtime_error(path.string() + ": no rows");
  std::vector<RowFacts> rows;
  for (const nlohmann::json& j : json) {
    RowFacts row;
    // Fields read with at() are mandatory and throw when absent; the optional ones are tested
    // first or given a fallback.
    row.key = j.at("key");
    if (j.contains("name")) row.name = j["name"];
    row.type = j.at("type");
    row.field = j.at("field");
    row.size = j.at("size");
    row.filed = j.at("filed");
    row.scripted = j.at("scripted");
    row.dialogState = j.at("dialogState");
    row.dialogOnly = j.value("dialogOnly", false);
    row.saved = j.at("saved");
    row.announced = j.at("announced");
    row.recordedWhile = j.at("recordedWhile");
    row.tag = j.at("tag");
    if (j.contains("min") && !j["min"].is_null()) row.min = j["min"].get<int32_t>();
    if (j.contains("max") && !j["max"].is_null()) row.max = j["max"].get<int32_t>();
    const nlohmann::json& d = j.at("default");
    if (row.type == "enum") {
      row.enumType = j.at("enumType");
      row.values = j.at("values").get<std::vector<std::string>>();
      // An enumeration's limits come from its list and replace any read above, since the stored
      // value is an index.
      row.min = 0;
      row.max = int32_t(row.values.size()) - 1;
      // The default is exported by name and kept as its position: the second name in the list
      // becomes 1.
      const auto at = std::find(row.values.begin(), row.values.end(), d.get<std::string>());
      row.value = int32_t(at - row.values.begin());
    } else if (d.is_boolean()) row.value = d.get<bool>() ? 1 : 0;
    else if (d.is_number_integer()) row.value = d.get<int32_t>();
    else if (d.is_array()) row.color = d.get<std::vector<uint32_t>>();
    rows.push_back(std::move(row));
  }
  return rows;
}

// A row without a record field is passed over even if its key matches, so a later row with the
// same key can still be found.
const RowFacts* FindRow(const std::vector<RowFacts>& rows, const std::string& key) {
  for (const RowFacts& row : rows)
    if (row.key == key && row.field >= 0) return &row;
  return nullptr;
}

const RowFacts* FindSavedRow(const std::vector<RowFacts>& rows, const std::string& key) {
  for (const RowFacts& row : rows)
    if (row.key == key && row.saved >= 0) return &row;
  return nullptr;
}

std::vector<const RowFacts*> SavedRows(const std::vector<RowFacts>& rows) {
  std::vector<const RowFacts*> saved;
  for (const RowFacts& row : rows)
    if (row.saved >= 0) saved.push_back(&row);
  // The registry order is the saved number, which need not follow the JSON order. Only pointers
  // are sorted, so the rows stay where they are.
  std::sort(saved.begin(), saved.end(), [](const RowFacts* a, const RowFacts* b) { return a->saved < b->saved; });
  return saved;
}

qlhost::Descriptor DescriptorOf(const std::vector<RowFacts>& rows, const std::vector<Setting>& settings) {
  qlhost::Descriptor d;
  for (const auto& [key, value] : settings) {
    // A key with no matching row is not an error: the null result falls through to the last branch
    // and the value is sent as a plain integer.
    const RowFacts* row = FindRow(rows, key);
    if (row && row->type == "boolean")
      d.PutBoolean(testkit::Key(key), value != 0);
    else if (row && row->type == "enum")
      d.PutEnumerated(testkit::Key(key), testkit::Key(row->enumType.c_str()), testkit::Key(EnumValue(*row, value)));
    else
      d.PutInteger(testkit::Key(key), value);
  }
  return d;
}

// A null row is accepted and prints the bare number. For an enumeration Clen whose second value is
// CLM2, the value 1 gives enum:Clen.CLM2.
std::string SetText(const RowFacts* row, int32_t value) {
  if (row && row->type == "boolean") return value ? "true" : "false";
  if (row && row->type == "enum") return "enum:" + row->enumType + "." + EnumValue(*row, value);
  return std::to_string(value);
}

qlhost::Descriptor RegistryEntryOf(const std::vector<RowFacts>& rows, const std::vector<Setting>& values) {
  qlhost::Descriptor d;
  // Enumerations are stored here as their integer index, unlike in a script descriptor. Colours
  // always come from the row's default, because a setting carries only one integer.
  for (const RowFacts* row : SavedRows(rows)) {
    const FourCC key = testkit::Key(row->key.c_str());
    if (row->type == "boolean")
      d.PutBoolean(key, ValueOf(*row, values) != 0);
    else if (row->type == "color")
      d.PutData(key, testkit::RegistryColour(row->color.at(0), row->color.at(1), row->color.at(2)));
    else
      d.PutInteger(key, ValueOf(*row, values));
  }
  return d;
}

std::vector<uint8_t> SettingsFileOf(const FilterContract& filter, const std::vector<RowFacts>& rows,
                                    const std::vector<Setting>& values) {
  // The header takes 12 + 4 + 16 + 8 + 4 + 4 = 48 bytes, so the first row starts at offset 48.
  std::vector<uint8_t> bytes(filter.magichead, filter.magichead + 12);
  PutBigEndian(bytes, 1); // the file format's version
  bytes.insert(bytes.end(), kVendor, kVendor + 16);
  bytes.insert(bytes.end(), filter.pluginID, filter.pluginID + 8);
  PutBigEndian(bytes, filter.pluginVersion);
  // The count precedes the rows, so it is taken in advance with the same test the loop uses to
  // skip rows; the two must stay in step.
  const size_t count = size_t(std::count_if(rows.begin(), rows.end(), [](const RowFacts& r) { return r.filed; }));
  PutBigEndian(bytes, uint32_t(count));
  for (const RowFacts& row : rows) {
    if (!row.filed) continue;
    // The name goes in without a length or terminator, directly followed by its four-byte value.
    bytes.insert(bytes.end(), row.name.begin(), row.name.end());
    PutBigEndian(bytes, uint32_t(ValueOf(row, values)));
  }
  return bytes;
}

int32_t FieldValue(const std::vector<uint8_t>& record, const RowFacts& row) {
  // A one-byte field is read as unsigned, giving 0 to 255, and must not be read as four bytes or
  // its neighbours would leak into the value.
  if (row.size == 1) return record.at(size_t(row.field));
  int32_t value = 0;
  // Copying avoids any alignment demand on the offset. The record must hold four bytes from there,
  // as this read has no bounds check of its own.
  std::memcpy(&value, record.data() + row.field, sizeof value);
  return value;
}

} // namespace contract

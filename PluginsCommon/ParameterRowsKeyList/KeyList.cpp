// Writes a filter's built Info.json: its source Info.json with the "keys" its parameter rows list,
// after checking that the "modes" there are the modes its pixel path accepts. Built once per filter
// with QL_FILTER_PARAMETERS naming the filter's Parameters header. With a third path, also writes
// every row with its field's place in the record, for the tests that check a bundle against its rows.
//
//   <Name>KeyList <source Info.json> <bundle Info.json> [<rows.json>]
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/HostAPI/ModeNames.h"
#include QL_FILTER_PARAMETERS

namespace {

using Json = nlohmann::ordered_json;

std::string KeyText(const ParamRow& row) { return std::string(row.key, 4); }

std::vector<std::string> EnumValues(const ParamRow& row) {
  std::vector<std::string> values;
  std::istringstream in(row.enumValues ? row.enumValues : "");
  for (std::string v; in >> v;) values.push_back(v);
  return values;
}

std::vector<std::string> EnumMeanings(const ParamRow& row) {
  std::vector<std::string> meanings;
  if (!row.enumMeanings) return meanings;
  std::string all = row.enumMeanings;
  for (size_t from = 0;;) {
    const size_t bar = all.find('|', from);
    meanings.push_back(all.substr(from, bar - from));
    if (bar == std::string::npos) return meanings;
    from = bar + 1;
  }
}

// "Brightness__" -> "Brightness", for a row without a label of its own.
std::string ReadableName(const ParamRow& row) {
  std::string name(row.name, kSettingsNameLength);
  while (!name.empty() && (name.back() == '_' || name.back() == '-')) name.pop_back();
  return name;
}

Json KeyOf(const ParamRow& row) {
  Json key;
  key["key"] = KeyText(row);
  key["name"] = std::string(row.name, kSettingsNameLength);
  key["label"] = row.label ? std::string(row.label) : ReadableName(row);
  if (row.Has(kReadByDialogOnly)) key["dialogOnly"] = true;
  if (row.Enumerated()) {
    const std::vector<std::string> values = EnumValues(row);
    key["type"] = "enum";
    key["enumType"] = std::string(row.enumType, 4);
    key["values"] = values;
    key["meanings"] = EnumMeanings(row);
    if (row.value >= 0 && size_t(row.value) < values.size()) key["default"] = values[size_t(row.value)];
    return key;
  }
  switch (row.type) {
  case kParamInteger:
    key["type"] = "integer";
    if (row.Ranged()) {
      key["min"] = row.min;
      key["max"] = row.max;
    }
    key["default"] = row.value;
    if (row.unit) key["unit"] = row.unit;
    break;
  case kParamBoolean:
    key["type"] = "boolean";
    key["default"] = row.value != 0;
    break;
  case kParamColor:
    key["type"] = "color";
    key["default"] = {row.color.red, row.color.green, row.color.blue};
    break;
  }
  return key;
}

// Everything a row says, with the offset and size of its field.
Json RowFacts(const ParamRow& row) {
  Json facts = KeyOf(row);
  facts["field"] = row.field;
  facts["size"] = row.field < 0 ? 0 : row.type == kParamBoolean ? 1 : row.type == kParamColor ? 6 : 4;
  facts["filed"] = row.Has(kFiled);
  facts["scripted"] = row.Has(kScripted);
  facts["saved"] = row.saved;
  facts["dialogState"] = row.Has(kSavedDialog);
  facts["announced"] = row.announced;
  facts["recordedWhile"] = row.recordedWhile;
  facts["tag"] = row.tag;
  if (!row.Has(kFiled)) facts.erase("name");
  if (!row.Ranged() && row.type == kParamInteger) facts["min"] = facts["max"] = nullptr;
  return facts;
}

bool WriteIfChanged(const char* path, const std::string& text) {
  std::ifstream existing(path);
  const std::string before{std::istreambuf_iterator<char>(existing), {}};
  if (before == text) return true; // unchanged: the file keeps its time stamp
  std::ofstream out(path, std::ios::trunc);
  out << text;
  return bool(out);
}

// The modes Info.json names, in the host's numbering; false on a name the host does not know.
bool ModesOf(const Json& info, std::vector<int32_t>& modes) {
  if (!info.contains("modes") || !info["modes"].is_array()) return false;
  for (const Json& mode : info["modes"]) {
    if (mode.is_number_integer()) {
      modes.push_back(mode.get<int32_t>());
      continue;
    }
    if (!mode.is_string()) return false;
    const std::optional<int16_t> m = hostapi::ModeOfName(mode.get<std::string>());
    if (!m) return false;
    modes.push_back(*m);
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: " << argv[0] << " SOURCE_INFO_JSON BUNDLE_INFO_JSON [ROWS_JSON]\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  Json info = Json::parse(in, nullptr, false);
  if (info.is_discarded() || !info.is_object()) {
    std::cerr << argv[1] << ": not a JSON object\n";
    return 1;
  }

  std::vector<int32_t> listed;
  if (!ModesOf(info, listed)) {
    std::cerr << argv[1] << ": \"modes\" must list image modes by name\n";
    return 1;
  }
  std::vector<int32_t> accepted(std::begin(kAcceptedModes), std::end(kAcceptedModes));
  std::sort(listed.begin(), listed.end());
  std::sort(accepted.begin(), accepted.end());
  if (listed != accepted) {
    std::cerr << argv[1] << ": \"modes\" differ from the modes the filter's pixel path accepts (";
    for (int32_t mode : accepted) std::cerr << ' ' << hostapi::ModeName(int16_t(mode));
    std::cerr << " )\n";
    return 1;
  }

  Json keys = Json::array();
  bool meaningsComplete = true;
  for (const ParamRow& row : kParameterRows) {
    if (!ListsKey(row)) continue;
    Json key = KeyOf(row);
    // A field narrower than its enumeration is the switch of its first value (the other values
    // switch fields of their own), so its default is not an index into the values.
    if (row.Enumerated() && row.Ranged() && size_t(row.max - row.min + 1) < EnumValues(row).size()) {
      if (row.value != 0) key["default"] = EnumValues(row).front();
      else key.erase("default");
    }
    keys.push_back(key);
    // A user sees a code only with what it stands for.
    if (row.Enumerated() && EnumMeanings(row).size() != EnumValues(row).size()) {
      std::cerr << argv[1] << ": the row of " << KeyText(row) << " lists " << EnumValues(row).size()
                << " values and " << EnumMeanings(row).size() << " meanings (.enumMeanings, '|'-separated)\n";
      meaningsComplete = false;
    }
  }
  if (!meaningsComplete) return 1;
  info["keys"] = keys;

  if (!WriteIfChanged(argv[2], info.dump(2) + "\n")) return 1;
  if (argc == 4) {
    Json rows = Json::array();
    for (const ParamRow& row : kParameterRows) rows.push_back(RowFacts(row));
    if (!WriteIfChanged(argv[3], rows.dump(2) + "\n")) return 1;
  }
  return 0;
}

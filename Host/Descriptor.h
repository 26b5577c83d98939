// Action descriptors: ordered lists of items keyed by four-character codes. The host keeps them
// for the registry, for replayed and recorded scripting runs, and writes them as JSON:
//
//   { "Amnt": {"type": "long", "value": 40},
//     "Invr": {"type": "bool", "value": true},
//     "Mode": {"type": "enum", "enumType": "FxMo", "value": "Invt"},
//     "Colr": {"type": "data", "value": "00800000ff7f0000"} }      (data: bytes in hex)
//
// A key or four-character value whose bytes are not all printable ASCII is written "0x1234ABCD".
// Items keep their order in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Host/FileAccess.h"
#include "Host/HostErrors.h"
#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

class DescriptorError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class ItemKind { Integer, Boolean, Enumerated, Data };

struct DescriptorItem {
  DescriptorKeyID key = 0;
  ItemKind kind = ItemKind::Integer;
  int32_t integer = 0;
  bool boolean = false;
  DescriptorEnumTypeID enumType = 0;
  DescriptorEnumID enumValue = 0;
  std::vector<uint8_t> data;

  DescriptorTypeID TypeID() const; // typeInteger, typeBoolean, the enumeration type, or 'tdta'
  bool operator==(const DescriptorItem&) const = default;
};

class Descriptor {
public:
  // A put replaces the item of the same key in place, or appends one.
  void PutInteger(DescriptorKeyID key, int32_t value);
  void PutBoolean(DescriptorKeyID key, bool value);
  void PutEnumerated(DescriptorKeyID key, DescriptorEnumTypeID type, DescriptorEnumID value);
  void PutData(DescriptorKeyID key, std::vector<uint8_t> bytes);
  void Put(const DescriptorItem& item);
  bool Erase(DescriptorKeyID key);

  const DescriptorItem* Find(DescriptorKeyID key) const;
  const std::vector<DescriptorItem>& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }

  nlohmann::ordered_json ToJson() const;
  static Descriptor FromJson(const nlohmann::ordered_json& json); // throws DescriptorError
  std::string ToText() const;                                     // JSON, indented
  static Descriptor FromText(const std::string& text);            // throws DescriptorError

  bool operator==(const Descriptor&) const = default;

private:
  std::vector<DescriptorItem> items_;
};

// Action and registry files above this size are refused before they are read.
constexpr size_t kMaxDescriptorFileBytes = size_t(4) << 20;

// The text of an action or registry file: a regular file of at most kMaxDescriptorFileBytes.
// Throws DescriptorError "<path>: <what is wrong>".
std::string ReadDescriptorFile(const std::filesystem::path& path);

std::string FourCCText(FourCC code);
// "Abcd" or "0x61626364"; nullopt for anything else.
std::optional<FourCC> ParseFourCC(const std::string& text);

} // namespace qlhost

// The host's record behind PIActionDescriptor.
struct ActionDescriptorRecord {
  qlhost::Descriptor descriptor;
};

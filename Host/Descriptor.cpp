/*
 * Keeps scripting values as an ordered list of typed items and converts them to and from JSON. The
 * typed Put functions and FromJson all add through Put, which holds the list to one item per key.
 * Text is read through FromText and FromJson down to ItemFromJson, which checks each entry against
 * the type it declares; ToJson writes the same layout back. Failures in parsing text or reading a
 * file are rethrown as DescriptorError.
 */
#include "Host/Descriptor.h"

#include <algorithm>
#include <cstdio>

#include "Host/JsonText.h"
#include "Host/MessageText.h"

namespace qlhost {
namespace {

constexpr DescriptorTypeID kTypeData = MakeFourCC("tdta");

struct KindName {
  ItemKind kind;
  const char* name;
};
// One table serves both directions, so each name written can be read back. A kind without a row
// would be written as "?", which KindOf does not know.
constexpr KindName kKindNames[] = {
    {ItemKind::Integer, "long"}, {ItemKind::Boolean, "bool"},
    {ItemKind::Enumerated, "enum"}, {ItemKind::Data, "data"}};

const char* KindText(ItemKind kind) {
  for (const KindName& row : kKindNames)
    if (row.kind == kind) return row.name;
  return "?";
}

std::optional<ItemKind> KindOf(const std::string& text) {
  for (const KindName& row : kKindNames)
    if (text == row.name) return row.kind;
  return std::nullopt;
}

std::string HexText(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // The high half comes first, as BytesOfHex expects: 0x1F becomes "1f".
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<uint8_t> BytesOfHex(const std::string& text) {
  // Tested before the division below, which would otherwise drop the last digit unnoticed. An
  // empty text is valid and gives no bytes.
  if (text.size() % 2) throw DescriptorError("data value has an odd number of hex digits");
  std::vector<uint8_t> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) throw DescriptorError("data value is not hex: " + Quoted(text));
    bytes[i] = uint8_t(hi * 16 + lo);
  }
  return bytes;
}

FourCC RequireFourCC(const nlohmann::ordered_json& value, const std::string& what) {
  std::optional<FourCC> code = value.is_string() ? ParseFourCC(value.get<std::string>()) : std::nullopt;
  if (!code) throw DescriptorError(what + " must be four characters or 0xXXXXXXXX, got " + ShownJson(value));
  return *code;
}

DescriptorItem ItemFromJson(DescriptorKeyID key, const nlohmann::ordered_json& entry) {
  const std::string keyText = "item \"" + FourCCText(key) + "\"";
  // Must come before the lookups below: operator[] on a const JSON object has undefined behaviour
  // when the key is absent.
  if (!entry.is_object() || !entry.contains("type") || !entry.contains("value"))
    throw DescriptorError(keyText + " needs \"type\" and \"value\"");
  const nlohmann::ordered_json& type = entry["type"];
  std::optional<ItemKind> kind = type.is_string() ? KindOf(type.get<std::string>()) : std::nullopt;
  if (!kind) throw DescriptorError(keyText + ": unknown type " + ShownJson(type) + " (long, bool, enum, data)");
  const nlohmann::ordered_json& value = entry["value"];
  DescriptorItem item;
  item.key = key;
  item.kind = *kind;
  switch (*kind) {
  case ItemKind::Integer: {
    if (!value.is_number_integer()) throw DescriptorError(keyText + ": value must be an integer");
    // Above 2^63 a number is unsigned in the parser, and read as signed it would wrap.
    const bool tooLarge = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT32_MAX);
    // The parser stores numbers without a minus sign as unsigned, so 3000000000 is caught by
    // tooLarge, while -3000000000 arrives signed and fails the INT32_MIN test.
    const int64_t v = tooLarge ? 0 : value.get<int64_t>();
    if (tooLarge || v < INT32_MIN || v > INT32_MAX)
      throw DescriptorError(keyText + ": value " + ShownJson(value) + " out of 32-bit range");
    item.integer = int32_t(v);
    break;
  }
  case ItemKind::Boolean:
    if (!value.is_boolean()) throw DescriptorError(keyText + ": value must be true or false");
    item.boolean = value.get<bool>();
    break;
  case ItemKind::Enumerated:
    if (!entry.contains("enumType")) throw DescriptorError(keyText + ": an enum needs \"enumType\"");
    item.enumType = RequireFourCC(entry["enumType"], keyText + " enumType");
    item.enumValue = RequireFourCC(value, keyText + " value");
    break;
  case ItemKind::Data:
    if (!value.is_string()) throw DescriptorError(keyText + ": data must be a hex string");
    item.data = BytesOfHex(value.get<std::string>());
    break;
  }
  return item;
}

} // namespace

DescriptorTypeID DescriptorItem::TypeID() const {
  switch (kind) {
  case ItemKind::Integer: return typeInteger;
  case ItemKind::Boolean: return typeBoolean;
  case ItemKind::Enumerated: return enumType;
  case ItemKind::Data: return kTypeData;
  }
  return 0;
}

std::string FourCCText(FourCC code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char((code >> shift) & 0xFF);
    // One unsuitable byte turns the whole code into hex, so 0x41424344 reads ABCD but 0x41420A44
    // stays in hex. Quotes and backslashes are included so that the text needs no escaping in
    // JSON. Bytes above 0x7E are caught whether char is signed or not.
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", unsigned(code));
      return hex;
    }
    text.push_back(c);
  }
  return text;
}

std::optional<FourCC> ParseFourCC(const std::string& text) {
  if (text.size() == 4) {
    FourCC code = 0;
    // The first character ends up in the top byte: "ABCD" gives 0x41424344. Without the cast to
    // uint8_t, a negative char would be sign-extended over the characters before it.
    for (char c : text) code = (code << 8) | uint8_t(c);
    return code;
  }
  // The length alone tells the two forms apart, and eight digits fill the 32 bits exactly, so the
  // shifts below lose nothing.
  if (text.size() == 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    FourCC code = 0;
    for (size_t i = 2; i < text.size(); ++i) {
      int d = HexDigit(text[i]);
      if (d < 0) return std::nullopt;
      code = (code << 4) | FourCC(d);
    }
    return code;
  }
  return std::nullopt;
}

// A key that is already present keeps its place in the list and takes the new kind and value as a
// whole; nothing of the old item remains.
void Descriptor::Put(const DescriptorItem& item) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const DescriptorItem& i) { return i.key == item.key; });
  if (it != items_.end())
    *it = item;
  else
    items_.push_back(item);
}

void Descriptor::PutInteger(DescriptorKeyID key, int32_t value) {
  DescriptorItem item;
  item.key = key;
  item.kind = ItemKind::Integer;
  item.integer = value;
  Put(item);
}

void Descriptor::PutBoolean(DescriptorKeyID key, bool value) {
  DescriptorItem item;
  item.key = key;
  item.kind = ItemKind::Boolean;
  item.boolean = value;
  Put(item);
}

void Descriptor::PutEnumerated(DescriptorKeyID key, DescriptorEnumTypeID type, DescriptorEnumID value) {
  DescriptorItem item;
  item.key = key;
  item.kind = ItemKind::Enumerated;
  item.enumType = type;
  item.enumValue = value;
  Put(item);
}

void Descriptor::PutData(DescriptorKeyID key, std::vector<uint8_t> bytes) {
  DescriptorItem item;
  item.key = key;
  item.kind = ItemKind::Data;
  item.data = std::move(bytes);
  Put(item);
}

bool Descriptor::Erase(DescriptorKeyID key) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const DescriptorItem& i) { return i.key == key; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

// The pointer leads into items_, so it must not be used after that key has been erased.
const DescriptorItem* Descriptor::Find(DescriptorKeyID key) const {
  for (const DescriptorItem& item : items_)
    if (item.key == key) return &item;
  return nullptr;
}

// ordered_json keeps insertion order, so the items appear as they were first put. Different codes
// cannot collide as keys, because FourCCText gives each code one text of its own.
nlohmann::ordered_json Descriptor::ToJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const DescriptorItem& item : items_) {
    nlohmann::ordered_json entry;
    entry["type"] = KindText(item.kind);
    switch (item.kind) {
    case ItemKind::Integer: entry["value"] = item.integer; break;
    case ItemKind::Boolean: entry["value"] = item.boolean; break;
    case ItemKind::Enumerated:
      entry["enumType"] = FourCCText(item.enumType);
      entry["value"] = FourCCText(item.enumValue);
      break;
    case ItemKind::Data: entry["value"] = HexText(item.data); break;
    }
    json[FourCCText(item.key)] = entry;
  }
  return json;
}

Descriptor Descriptor::FromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) throw DescriptorError("a descriptor must be a JSON object");
  Descriptor descriptor;
  for (const auto& [keyText, entry] : json.items()) {
    std::optional<FourCC> key = ParseFourCC(keyText);
    if (!key) throw DescriptorError("key " + Quoted(keyText) + " is not four characters or 0xXXXXXXXX");
    // ABCD and 0x41424344 are different JSON keys for one code; going through Put, the later entry
    // replaces the earlier.
    descriptor.Put(ItemFromJson(*key, entry));
  }
  return descriptor;
}

std::string Descriptor::ToText() const { return ToJson().dump(2) + "\n"; }

Descriptor Descriptor::FromText(const std::string& text) {
  try {
    // Only the parser's JsonTextError needs converting, as the checks in FromJson throw
    // DescriptorError themselves.
    return FromJson(ParseJsonText<nlohmann::ordered_json>(text));
  } catch (const JsonTextError& e) {
    throw DescriptorError(e.what());
  }
}

std::string ReadDescriptorFile(const std::filesystem::path& path) {
  try {
    std::optional<std::string> text = ReadSmallFile(path, kMaxDescriptorFileBytes);
    // An empty optional is treated as a missing file and gets its own message; a FileError keeps
    // its text and changes only its type.
    if (!text) throw DescriptorError("cannot read " + path.string() + ": No such file or directory");
    return *text;
  } catch (const FileError& e) {
    throw DescriptorError(e.what());
  }
}

} // namespace qlhost

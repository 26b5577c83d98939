/*
 * Checks the script items a user gives against the key list a bundle carries, and prints that list
 * as a table. CheckReplayItem takes one item, completes or clamps it in place, and throws
 * UsageError for what it cannot accept; KeysTable lays the same keys out in columns. Both build on
 * the same small text helpers, so messages and table word codes and ranges alike. An absent key
 * list differs from an empty one: without a list, items pass unchecked unless they are bare
 * enumeration codes, while an empty list has no key to match.
 */
#include "Host/ScriptKeys.h"

#include <algorithm>
#include <numeric>

#include "Host/ClosestMatch.h"
#include "Host/CommandLine.h"

namespace qlhost {
namespace {

std::string TypeName(KeyType type) {
  switch (type) {
  case KeyType::Integer: return "integer";
  case KeyType::Boolean: return "boolean";
  case KeyType::Enum: return "enum";
  case KeyType::Color: return "color";
  }
  return "?";
}

std::string EnumText(const ScriptKey& key, FourCC value) {
  return "enum:" + FourCCText(key.enumType) + "." + FourCCText(value);
}

// "ShM1 (Lights)": a value with what it stands for, where the bundle says.
std::string ValueWithMeaning(const ScriptKey& key, size_t i) {
  // meanings may be shorter than values or hold empty strings; the code then stands alone.
  const std::string code = FourCCText(key.values[i]);
  return i < key.meanings.size() && !key.meanings[i].empty() ? code + " (" + key.meanings[i] + ")" : code;
}

std::string IntegerRange(const ScriptKey& key) {
  // With min 0, max 100 and unit "%" the result is "0..100 (%)"; without a unit it is "0..100".
  const std::string range = std::to_string(key.min) + ".." + std::to_string(key.max);
  return key.unit.empty() ? range : range + " (" + key.unit + ")";
}

// What the key takes, in the words of --set.
std::string Takes(const ScriptKey& key) {
  switch (key.type) {
  case KeyType::Integer: return IntegerRange(key);
  case KeyType::Boolean: return "true or false";
  case KeyType::Enum: {
    std::string text;
    // Three values read "A, B or C". The test for the first value comes before the test for the
    // last, so a single value gets no separator.
    for (size_t i = 0; i < key.values.size(); ++i)
      text += (i == 0 ? "" : i + 1 == key.values.size() ? " or " : ", ") + ValueWithMeaning(key, i);
    return text;
  }
  case KeyType::Color: return "given in --action files";
  }
  return {};
}

// The two ways --set writes a value of the key.
std::string EnumForms(const ScriptKey& key) {
  // Needs at least one value in key.values, as front() on an empty vector is undefined.
  const std::string first = FourCCText(key.values.front());
  return "give the code alone (" + FourCCText(key.key) + "=" + first + ") or whole (" + FourCCText(key.key) + "=" +
         EnumText(key, key.values.front()) + ")";
}

// A color has no item kind of its own and travels as Data, so CheckReplayItem accepts a Data item
// for a color key without looking at its contents.
ItemKind KindOf(KeyType type) {
  switch (type) {
  case KeyType::Integer: return ItemKind::Integer;
  case KeyType::Boolean: return ItemKind::Boolean;
  case KeyType::Enum: return ItemKind::Enumerated;
  case KeyType::Color: return ItemKind::Data;
  }
  return ItemKind::Data;
}

// Needs bundle.keys to be set; CheckReplayItem returns or throws earlier when it is not.
[[noreturn]] void UnknownKey(const BundleInfo& bundle, FourCC code, const std::string& source) {
  std::vector<std::string> names;
  for (const ScriptKey& k : *bundle.keys) names.push_back(FourCCText(k.key));
  std::string message = source + ": " + bundle.name + " has no key " + FourCCText(code);
  // The suggestion is parsed back into a code to fetch its label, which relies on ClosestMatch
  // returning one of names. Without a suggestion the names are joined, starting from the first so
  // that no comma leads.
  if (std::optional<std::string> meant = ClosestMatch(FourCCText(code), names))
    message += "; did you mean " + *meant + " (" + bundle.FindKey(*ParseFourCC(*meant))->label + ")?";
  else if (!names.empty())
    message += "; its keys are " + std::accumulate(std::next(names.begin()), names.end(), names.front(),
                                                   [](std::string a, const std::string& b) { return a + ", " + b; });
  throw UsageError(message + " (`qlhost keys " + bundle.name + "` lists them)");
}

std::string Named(const ScriptKey& key) { return FourCCText(key.key) + " (" + key.label + ")"; }

// After the key of a row that only the dialog acts on.
constexpr char kDialogOnlyMark[] = "*";

} // namespace

// Words the item's side of a mismatch, where TypeName words the key's: a color key is a "color",
// but the item meant for it is "data".
std::string KindName(ItemKind kind) {
  switch (kind) {
  case ItemKind::Integer: return "integer";
  case ItemKind::Boolean: return "boolean";
  case ItemKind::Enumerated: return "enum";
  case ItemKind::Data: return "data";
  }
  return "?";
}

std::string WithArticle(const std::string& word) {
  return (!word.empty() && std::string("aeiou").find(word[0]) != std::string::npos ? "an " : "a ") + word;
}

// Fills in item.enumType for a bare code and clamps item.integer, so the caller must go on with
// the changed item. The order of the tests matters: kind is settled before any value is compared,
// and source opens each message to show where the item came from.
void CheckReplayItem(const BundleInfo& bundle, DescriptorItem& item, const std::string& source,
                     std::vector<std::string>& warnings) {
  // A code given alone (--set Meth=ShM2) takes its type from the key's one enumeration.
  const bool bareCode = item.kind == ItemKind::Enumerated && item.enumType == 0;
  if (!bundle.keys) {
    if (bareCode)
      throw UsageError(source + ": " + bundle.name + " lists no keys, so the enumeration's type is not known here; "
                       "give it whole, as enum:TYPE." + FourCCText(item.enumValue));
    return;
  }
  const ScriptKey* key = bundle.FindKey(item.key);
  if (!key) UnknownKey(bundle, item.key, source);
  // Comes before the general kind test so that the message can quote the code as typed, e.g. takes
  // an integer (0..100), not "ShM2".
  if (bareCode && key->type != KeyType::Enum)
    throw UsageError(source + ": " + Named(*key) + " takes " + WithArticle(TypeName(key->type)) + " (" + Takes(*key) +
                     "), not \"" + FourCCText(item.enumValue) + "\"");
  // Must precede the enumeration test below, which compares the types and would refuse a type
  // still at 0.
  if (bareCode) item.enumType = key->enumType;
  // Enumerations get their own message because it can also show both ways of writing a value.
  if (item.kind != KindOf(key->type) && key->type == KeyType::Enum)
    throw UsageError(source + ": " + Named(*key) + " takes " + Takes(*key) + ", not " +
                     WithArticle(KindName(item.kind)) + "; " + EnumForms(*key));
  if (item.kind != KindOf(key->type))
    throw UsageError(source + ": " + Named(*key) + " is " + WithArticle(TypeName(key->type)) + " (" + Takes(*key) +
                     "), not " + WithArticle(KindName(item.kind)));
  // Type and code must both match: a listed code written whole with another type is refused.
  if (key->type == KeyType::Enum &&
      (item.enumType != key->enumType ||
       std::find(key->values.begin(), key->values.end(), item.enumValue) == key->values.end()))
    throw UsageError(source + ": " + Named(*key) + " takes " + Takes(*key) + "; " + EnumForms(*key));
  // Out of range is no error: for a key of 0..100, 150 becomes 100 and the warning names the value
  // used. Both bounds are allowed.
  if (key->type == KeyType::Integer && (item.integer < key->min || item.integer > key->max)) {
    item.integer = std::clamp(item.integer, key->min, key->max);
    warnings.push_back(source + ": " + Named(*key) + " takes " + Takes(*key) + "; " + std::to_string(item.integer) +
                       " is used");
  }
}

std::string KeysTable(const BundleInfo& bundle) {
  if (!bundle.keys)
    return bundle.name + " lists no keys: its bundle was built without a key list (an older build), so --set and "
           "--action items go to it unchecked. `qlhost apply " + bundle.name +
           " ... --record FILE.json` after a dialog run shows the items it reads.\n";
  if (bundle.keys->empty()) return bundle.name + " reads no scripting keys.\n";
  std::vector<std::vector<std::string>> rows = {{"KEY", "LABEL", "TYPE", "RANGE OR VALUES", "DEFAULT"}};
  // Lines of their own below a key's row: what each of its values stands for.
  std::vector<std::vector<std::string>> below = {{}};
  for (const ScriptKey& k : *bundle.keys) {
    std::string range;
    std::vector<std::string> meanings;
    if (k.type == KeyType::Integer) range = IntegerRange(k);
    if (k.type == KeyType::Boolean) range = "true, false";
    if (k.type == KeyType::Enum) {
      for (FourCC value : k.values) range += (range.empty() ? "" : ", ") + FourCCText(value);
      // Stops at the shorter of the two lists, so a value without a meaning gets no line here but
      // still stands in the range column.
      for (size_t i = 0; i < k.values.size() && i < k.meanings.size(); ++i)
        meanings.push_back("    " + FourCCText(k.values[i]) + "  " + k.meanings[i]);
    }
    if (k.type == KeyType::Color) range = "(--action files only)";
    // The mark is part of the key's cell, so it counts towards the column width. Each row needs as
    // many cells as the heading, which sizes widths.
    rows.push_back({FourCCText(k.key) + (k.dialogOnly ? kDialogOnlyMark : ""), k.label, TypeName(k.type), range,
                    k.defaultText});
    below.push_back(std::move(meanings));
  }
  std::vector<size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  std::string table;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string line;
    // Pads to the widest cell plus two blanks: in a column 5 wide, "Meth" gets 5 - 4 + 2 = 3.
    for (size_t c = 0; c < rows[r].size(); ++c) line += rows[r][c] + std::string(widths[c] - rows[r][c].size() + 2, ' ');
    // Cuts the last column's padding.
    table += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    for (const std::string& meaning : below[r]) table += meaning + "\n";
  }
  table += "\nSet one with --set KEY=VALUE: an integer, true or false";
  // The example uses the bundle's own first enumeration key, so it can be typed as shown; with no
  // such key that part is left out.
  auto firstEnum = std::find_if(bundle.keys->begin(), bundle.keys->end(),
                                [](const ScriptKey& k) { return k.type == KeyType::Enum; });
  if (firstEnum != bundle.keys->end())
    table += ", or one of an enumeration's codes (e.g. --set " + FourCCText(firstEnum->key) + "=" +
             FourCCText(firstEnum->values.front()) + ", the same as " + EnumText(*firstEnum, firstEnum->values.front()) +
             ")";
  table += ".\n";
  // The footnote appears only if some row carries the mark.
  if (std::any_of(bundle.keys->begin(), bundle.keys->end(), [](const ScriptKey& k) { return k.dialogOnly; }))
    table += std::string(kDialogOnlyMark) +
             " read only by the dialog: without it (--set, --action, --no-dialog) the value is kept, not acted on.\n";
  return table;
}

} // namespace qlhost

// One row per parameter: a filter declares each field of its Parameters record once, and the
// framework's tables (ParameterTables.h) are derived from those rows at compile time.
//
//   constexpr ParamRow kParameterRows[] = {
//     {QL_FIELD(brightness), .name = "Brightness__", .key = "BrtP", .min = -100, .max = 100,
//      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 0, .tag = 1001, .label = "Brightness"},
//     ...};
//   using Tables = DerivedTables<kParameterRows>;   // Tables::Controls, ::ParamsToSave, ...
//
// Row order is the settings file's (the Controls table's). The registry and the announced-key list
// keep orders of their own, so a row names its place in each (`saved`, `announced`); Ranges follow
// the record's field order. A row without storage flags still gives its field a default and a range.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "PluginsCommon/ParameterTables.h"

// Where a row's value travels.
enum : uint32_t {
  kFiled = 1u << 0,       // a Controls row: the settings file
  kScripted = 1u << 1,    // a Controls row's key: read from and recorded into descriptors
  kSaved = 1u << 2,       // a ParamsToSave row: the registry
  kSavedDialog = 1u << 3, // a ParamsToSave row of the dialog's own state
  kAnnouncedOnly = 1u << 4, // a key announced to the host that names no field
  kOwnControl = 1u << 5,  // the controller moves this field itself (not a plain slider, box or popup)
  kNoTextField = 1u << 6, // the plain slider has no text field beside it
  kShownByRule = 1u << 7, // the controller shows the value by a rule of its own; reading it back is plain
  // A scripted key that only the dialog acts on: a run without the dialog keeps its value but does
  // not use it (the dialog derives other values from it, or shows it in its preview only).
  kReadByDialogOnly = 1u << 8,
};

// A row's field: its offset, and its row type from the field's C++ type, so the two cannot disagree.
#define QL_FIELD(name) \
  .field = int32_t(offsetof(Parameters, name)), .type = param_rows::TypeOf<decltype(Parameters::name)>()

// An offset for the rows that name another field.
#define QL_OFFSET(name) int32_t(offsetof(Parameters, name))

namespace param_rows {

template <class T>
consteval int32_t TypeOf() {
  if constexpr (std::is_same_v<T, Boolean>) return kParamBoolean;
  else if constexpr (std::is_same_v<T, RGBColor>) return kParamColor;
  else {
    static_assert(sizeof(T) == sizeof(int32_t), "a row's field is a 32-bit integer, a Boolean or an RGBColor");
    return kParamInteger;
  }
}

} // namespace param_rows

struct ParamRow {
  int32_t field = -1;       // offset in Parameters; -1 for an announced-only key
  int32_t type = kParamInteger; // kParamInteger, kParamBoolean or kParamColor, from the field
  char name[16] = {};       // settings-file name, twelve characters (kFiled rows)
  char key[5] = {};         // scripting and registry key, four characters
  char enumType[5] = {};    // an enumerated field's type code; its values are in `enumValues`
  int32_t min = 0, max = -1; // the clamp range; min > max: none
  int32_t value = 0;        // default of an integer, boolean or enumeration
  RGBColor color = {};      // default of a colour
  uint32_t store = 0;
  int32_t saved = -1;       // place in ParamsToSave
  int32_t announced = -1;   // place in DESCRIPTOR_ARRAY
  int32_t recordedWhile = -1; // offset of the boolean that must be on for the key to be recorded
  int32_t tag = 0;          // the dialog control that shows the field; 0: none
  const char* label = nullptr; // human label of a scripted key
  const char* enumValues = nullptr; // an enumeration's values, four characters each, space-separated
  int32_t slot = -1;        // the transformer's control slot that carries the value; -1: none
  const char* enumMeanings = nullptr; // what each of `enumValues` stands for, in the dialog's words, '|'-separated
  const char* unit = nullptr; // what one step of a scripted integer is, where the dialog shows another scale

  constexpr bool Has(uint32_t flag) const { return (store & flag) != 0; }
  constexpr FourCC Key() const {
    return (FourCC(uint8_t(key[0])) << 24) | (FourCC(uint8_t(key[1])) << 16) | (FourCC(uint8_t(key[2])) << 8) |
           FourCC(uint8_t(key[3]));
  }
  constexpr bool Ranged() const { return min <= max; }
  constexpr bool Enumerated() const { return enumType[0] != 0; }
  // The type the framework's tables give the row: an enumeration's code stands for its type.
  constexpr int32_t TableType() const {
    return Enumerated() ? int32_t((FourCC(uint8_t(enumType[0])) << 24) | (FourCC(uint8_t(enumType[1])) << 16) |
                                  (FourCC(uint8_t(enumType[2])) << 8) | FourCC(uint8_t(enumType[3])))
                        : type;
  }
};

namespace param_rows {

// A text of rows that a table macro writes, looked up by the row's key.
struct RowText {
  const char* key;
  const char* text;
};

template <size_t N>
constexpr const char* TextOfKey(const RowText (&texts)[N], std::string_view key) {
  for (const RowText& t : texts)
    if (key == t.key) return t.text;
  return nullptr;
}

// Slots in the transformer's shared control array.
inline constexpr int32_t kControlSlotCount = 256;

constexpr size_t Count(std::span<const ParamRow> rows, uint32_t flag) {
  size_t n = 0;
  for (const ParamRow& row : rows) n += row.Has(flag) ? 1 : 0;
  return n;
}

constexpr size_t CountPlaced(std::span<const ParamRow> rows, int32_t ParamRow::*place) {
  size_t n = 0;
  for (const ParamRow& row : rows) n += row.*place >= 0 ? 1 : 0;
  return n;
}

constexpr size_t CountRanged(std::span<const ParamRow> rows) {
  size_t n = 0;
  for (const ParamRow& row : rows) n += row.Ranged() ? 1 : 0;
  return n;
}

// The row at place `i` of an order, or null.
constexpr const ParamRow* AtPlace(std::span<const ParamRow> rows, int32_t ParamRow::*place, int32_t i) {
  for (const ParamRow& row : rows)
    if (row.*place == i) return &row;
  return nullptr;
}

// Each place 0..n-1 is taken by exactly one row.
constexpr bool PlacesArePermutation(std::span<const ParamRow> rows, int32_t ParamRow::*place) {
  const int32_t n = int32_t(CountPlaced(rows, place));
  for (int32_t i = 0; i < n; ++i) {
    int taken = 0;
    for (const ParamRow& row : rows) taken += row.*place == i ? 1 : 0;
    if (taken != 1) return false;
  }
  return true;
}

constexpr bool RowsAreConsistent(std::span<const ParamRow> rows) {
  if (!PlacesArePermutation(rows, &ParamRow::saved) || !PlacesArePermutation(rows, &ParamRow::announced))
    return false;
  for (const ParamRow& row : rows) {
    if ((row.saved >= 0) != (row.Has(kSaved) || row.Has(kSavedDialog))) return false;
    if (row.Has(kScripted) && !row.Has(kFiled)) return false;
    if (row.Has(kReadByDialogOnly) && !row.Has(kScripted)) return false;
    if (row.Has(kAnnouncedOnly) != (row.field < 0)) return false;
    if (row.Has(kFiled)) {
      for (int i = 0; i < 16; ++i)
        if ((row.name[i] == 0) != (i >= kSettingsNameLength)) return false;
    }
    if ((row.Has(kScripted) || row.Has(kSaved) || row.Has(kSavedDialog) || row.announced >= 0) && row.Key() == 0)
      return false;
    if (row.Ranged() && (row.type == kParamBoolean || row.type == kParamColor)) return false;
    if (row.slot >= kControlSlotCount || (row.slot >= 0 && row.field < 0)) return false;
    for (const ParamRow& other : rows)
      if (&other != &row && row.slot >= 0 && other.slot == row.slot) return false;
  }
  return true;
}

template <size_t N>
constexpr std::array<ControlDesc, N> ControlsOf(std::span<const ParamRow> rows) {
  std::array<ControlDesc, N> out{};
  size_t i = 0;
  for (const ParamRow& row : rows) {
    if (!row.Has(kFiled)) continue;
    ControlDesc& d = out[i++];
    std::copy(row.name, row.name + 16, d.name);
    d.offset = row.field;
    d.type = row.TableType();
    d.key = row.Has(kScripted) ? row.Key() : 0;
  }
  return out;
}

// The registry holds an enumerated field as the integer it is.
template <size_t N>
constexpr std::array<SavedParamDesc, N> ParamsToSaveOf(std::span<const ParamRow> rows) {
  std::array<SavedParamDesc, N> out{};
  for (size_t i = 0; i < N; ++i) {
    const ParamRow& row = *AtPlace(rows, &ParamRow::saved, int32_t(i));
    // The registry keeps an enumeration as its integer.
    out[i] = {row.field, row.type | (row.Has(kSavedDialog) ? kDialogState : 0), row.Key()};
  }
  return out;
}

// Zero-terminated, as the host reads it.
template <size_t N>
constexpr std::array<DescriptorKeyID, N + 1> AnnouncedKeysOf(std::span<const ParamRow> rows) {
  std::array<DescriptorKeyID, N + 1> out{};
  for (size_t i = 0; i < N; ++i) out[i] = AtPlace(rows, &ParamRow::announced, int32_t(i))->Key();
  return out;
}

template <size_t N>
constexpr std::array<ParamRange, N> RangesOf(std::span<const ParamRow> rows) {
  std::array<ParamRange, N> out{};
  size_t i = 0;
  for (const ParamRow& row : rows)
    if (row.Ranged()) out[i++] = {row.field, row.min, row.max};
  std::sort(out.begin(), out.end(), [](const ParamRange& a, const ParamRange& b) { return a.offset < b.offset; });
  return out;
}

template <class A, class B>
constexpr bool SameRows(const A& derived, const B& written) {
  if (std::size(derived) != std::size(written)) return false;
  for (size_t i = 0; i < std::size(derived); ++i)
    if (!(derived[i] == written[i])) return false;
  return true;
}

} // namespace param_rows

constexpr bool operator==(const ControlDesc& a, const ControlDesc& b) {
  return std::equal(a.name, a.name + 16, b.name) && a.offset == b.offset && a.type == b.type && a.key == b.key;
}
constexpr bool operator==(const SavedParamDesc& a, const SavedParamDesc& b) {
  return a.offset == b.offset && a.type == b.type && a.key == b.key;
}
constexpr bool operator==(const ParamRange& a, const ParamRange& b) {
  return a.offset == b.offset && a.min == b.min && a.max == b.max;
}

// The framework's tables of one filter, from its rows.
template <const auto& Rows>
struct DerivedTables {
  static constexpr std::span<const ParamRow> rows{Rows};
  static_assert(param_rows::RowsAreConsistent(rows), "a place or slot taken twice, a key missing or a bad name");

  static constexpr auto Controls = param_rows::ControlsOf<param_rows::Count(rows, kFiled)>(rows);
  static constexpr auto ParamsToSave =
      param_rows::ParamsToSaveOf<param_rows::CountPlaced(rows, &ParamRow::saved)>(rows);
  static constexpr auto DESCRIPTOR_ARRAY =
      param_rows::AnnouncedKeysOf<param_rows::CountPlaced(rows, &ParamRow::announced)>(rows);
  static constexpr auto Ranges = param_rows::RangesOf<param_rows::CountRanged(rows)>(rows);
};

// Writes every row's default into `params` (the rest of the record as it was).
void ApplyRowDefaults(std::span<const ParamRow> rows, Parameters* params);

// Whether a recorded descriptor leaves out `key` because the switch its row depends on is off.
bool RowKeyIgnored(std::span<const ParamRow> rows, uint32_t key, const Parameters* params);

// Copies every row's value into its control slot: integers as they are, booleans as 0 or 1, colours
// packed by `packColor`.
void FillRowSlots(std::span<const ParamRow> rows, const Parameters& params, int32_t* slots,
                  int32_t (*packColor)(const RGBColor&));

// The scripted rows in settings-file order: the keys a bundle lists for its users.
constexpr bool ListsKey(const ParamRow& row) { return row.Has(kScripted); }

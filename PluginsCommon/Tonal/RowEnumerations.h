// The enumeration hooks of a filter whose enumerated fields are rows (ParameterRows.h): a field's
// index names the row's value at that place, and a value the row does not list is skipped.
//
//   const PluginTraits kPluginTraits = tonal::WithRowEnumerations<kParameterRows>({...});
//   ... tonal::WithRowEnumerations<kParameterRows, tonal::FieldOutsideList::Nearest>({...});
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/PluginHooks.h"

namespace tonal {

inline constexpr int16_t kEnumValueSkipped = -100; // GetValueForEnum: the field keeps its value

// The value at place `index` of a row's space-separated list of four-character values; 0 when the
// list has no such place.
constexpr uint32_t EnumValueAt(const ParamRow& row, int64_t index) {
  if (!row.enumValues || index < 0) return 0;
  const char* v = row.enumValues;
  for (int64_t i = 0;; ++i) {
    while (*v == ' ') ++v;
    if (*v == 0) return 0;
    if (i == index)
      return (uint32_t(uint8_t(v[0])) << 24) | (uint32_t(uint8_t(v[1])) << 16) | (uint32_t(uint8_t(v[2])) << 8) |
             uint32_t(uint8_t(v[3]));
    while (*v != ' ' && *v != 0) ++v;
  }
}

// The place of `value` in the row's list, or -1.
constexpr int32_t EnumIndexOf(const ParamRow& row, uint32_t value) {
  for (int32_t i = 0;; ++i) {
    const uint32_t at = EnumValueAt(row, i);
    if (at == 0) return -1;
    if (at == value) return i;
  }
}

constexpr const ParamRow* EnumeratedRow(std::span<const ParamRow> rows, uint32_t enumType) {
  for (const ParamRow& row : rows)
    if (row.Enumerated() && uint32_t(row.TableType()) == enumType) return &row;
  return nullptr;
}

constexpr int32_t EnumCount(const ParamRow& row) {
  int32_t n = 0;
  while (EnumValueAt(row, n) != 0) ++n;
  return n;
}

// What GetEnumValue answers for a field the rows' clamp let slip outside the list (a record
// written around them): never a read past it.
enum class FieldOutsideList {
  Zero,    // 0: no value, the key is recorded without one
  Nearest, // the first or the last value, whichever is nearer
};

template <const auto& Rows, FieldOutsideList Outside = FieldOutsideList::Zero>
uint32_t RowEnumValue(uint32_t enumType, uint32_t fieldValue, const Parameters*) {
  const ParamRow* row = EnumeratedRow(Rows, enumType);
  if (!row) return 0;
  int64_t index = int32_t(fieldValue);
  if constexpr (Outside == FieldOutsideList::Nearest) index = std::clamp<int64_t>(index, 0, EnumCount(*row) - 1);
  return EnumValueAt(*row, index);
}

template <const auto& Rows>
int16_t RowValueForEnum(uint32_t enumType, uint32_t enumValue, Parameters*, int32_t& out) {
  const ParamRow* row = EnumeratedRow(Rows, enumType);
  const int32_t index = row ? EnumIndexOf(*row, enumValue) : -1;
  if (index < 0) return kEnumValueSkipped;
  out = index;
  return 0;
}

// `traits` with the enumerated descriptor form and the hooks above.
template <const auto& Rows, FieldOutsideList Outside = FieldOutsideList::Zero>
constexpr PluginTraits WithRowEnumerations(PluginTraits traits) {
  traits.enumeratedScriptValues = true;
  traits.GetEnumValue = RowEnumValue<Rows, Outside>;
  traits.GetValueForEnum = RowValueForEnum<Rows>;
  return traits;
}

} // namespace tonal

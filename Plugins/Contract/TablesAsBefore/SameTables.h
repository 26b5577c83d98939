// Compares a filter's derived tables with the ones once written by hand.
#pragma once

#include <cstdint>
#include <span>

#include "PluginsCommon/ParameterRows.h"

struct FieldDefault {
  int32_t field;
  int32_t value;
  RGBColor color = {};
};

struct GatedKey {
  FourCC key;
  int32_t gate;
};

namespace tables_as_before {

constexpr bool SameColor(RGBColor a, RGBColor b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// Every field InitParameters set has that default in its row, and no other row has one.
constexpr bool SameDefaults(std::span<const ParamRow> rows, std::span<const FieldDefault> defaults) {
  for (const ParamRow& row : rows) {
    if (row.field < 0) continue;
    const FieldDefault* set = nullptr;
    for (const FieldDefault& d : defaults)
      if (d.field == row.field) set = &d;
    const FieldDefault expected = set ? *set : FieldDefault{row.field, 0};
    if (row.value != expected.value || !SameColor(row.color, expected.color)) return false;
  }
  for (const FieldDefault& d : defaults) {
    bool found = false;
    for (const ParamRow& row : rows) found |= row.field == d.field;
    if (!found) return false;
  }
  return true;
}

// Exactly the keys IgnoreScriptParameter named are recorded only while their switch is on.
constexpr bool SameGates(std::span<const ParamRow> rows, std::span<const GatedKey> gated) {
  for (const ParamRow& row : rows) {
    int32_t gate = -1;
    for (const GatedKey& g : gated)
      if (g.key == row.Key()) gate = g.gate;
    if (row.recordedWhile != gate) return false;
  }
  for (const GatedKey& g : gated) {
    bool found = false;
    for (const ParamRow& row : rows) found |= row.Key() == g.key;
    if (!found) return false;
  }
  return true;
}

} // namespace tables_as_before

template <class Tables, class C, class S, class D, class R>
constexpr bool SameTables(const C& controls, const S& saved, const D& announced, const R& ranges,
                          std::span<const FieldDefault> defaults, std::span<const GatedKey> gated) {
  return param_rows::SameRows(Tables::Controls, controls) && param_rows::SameRows(Tables::ParamsToSave, saved) &&
         param_rows::SameRows(Tables::DESCRIPTOR_ARRAY, announced) && param_rows::SameRows(Tables::Ranges, ranges) &&
         tables_as_before::SameDefaults(Tables::rows, defaults) && tables_as_before::SameGates(Tables::rows, gated);
}

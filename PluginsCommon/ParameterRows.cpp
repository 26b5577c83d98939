/*
 * Moves parameter values by walking a filter's rows: defaults into the record, then record values
 * out to the control slots, with each row's type picking the field accessor.
 */
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/ParameterRowsHooks.h"

void ApplyRowDefaults(std::span<const ParamRow> rows, Parameters* params) {
  for (const ParamRow& row : rows) {
    // An announced-only row has offset -1 and so no field to write.
    if (row.field < 0) continue;
    switch (row.type) {
    case kParamBoolean: SetBoolField(params, row.field, row.value != 0); break;
    case kParamColor: SetColorField(params, row.field, row.color); break;
    // Enumerations land here too, as their row type stays integer.
    default: SetIntField(params, row.field, row.value); break;
    }
  }
}

bool RowKeyIgnored(std::span<const ParamRow> rows, uint32_t key, const Parameters* params) {
  for (const ParamRow& row : rows)
    if (row.Key() == key && row.recordedWhile >= 0 && GetByteField(params, row.recordedWhile) == 0) return true;
  // A key that no row holds is not ignored.
  return false;
}

void FillRowSlots(std::span<const ParamRow> rows, const Parameters& params, int32_t* slots,
                  int32_t (*packColor)(const RGBColor&)) {
  for (const ParamRow& row : rows) {
    // Slots without a row keep their contents; a row with a slot has a field, which
    // RowsAreConsistent checks.
    if (row.slot < 0) continue;
    switch (row.type) {
    case kParamBoolean: slots[row.slot] = GetByteField(&params, row.field) ? 1 : 0; break;
    case kParamColor: slots[row.slot] = packColor(GetColorField(&params, row.field)); break;
    default: slots[row.slot] = GetIntField(&params, row.field); break;
    }
  }
}

uint32_t NoEnumValue(uint32_t, uint32_t, const Parameters*) { return 0; }
int16_t NoValueForEnum(uint32_t, uint32_t, Parameters*, int32_t&) { return 0; }

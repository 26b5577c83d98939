#include "PluginsCommon/ParameterRows.h"

void ApplyRowDefaults(std::span<const ParamRow> rows, Parameters* params) {
  for (const ParamRow& row : rows) {
    if (row.field < 0) continue;
    switch (row.type) {
    case kParamBoolean: SetBoolField(params, row.field, row.value != 0); break;
    case kParamColor: SetColorField(params, row.field, row.color); break;
    default: SetIntField(params, row.field, row.value); break;
    }
  }
}

bool RowKeyIgnored(std::span<const ParamRow> rows, uint32_t key, const Parameters* params) {
  for (const ParamRow& row : rows)
    if (row.Key() == key && row.recordedWhile >= 0 && GetByteField(params, row.recordedWhile) == 0) return true;
  return false;
}

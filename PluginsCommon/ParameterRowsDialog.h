// The dialog's side of the parameter rows: a row with a control tag is shown by a plain slider
// (with its text field unless the row says otherwise), check box or popup, and moves between the
// record and that control here. A controller calls these first and then writes only its own rules.
#pragma once

#include <span>

#include "PluginsCommon/ParameterRows.h"

// `Controller` offers getControlValue, setControlValue and setSliderAndText by tag.
template <class Controller>
void GetPlainControls(Controller& c, std::span<const ParamRow> rows, Parameters* p) {
  for (const ParamRow& row : rows) {
    if (row.tag == 0 || row.Has(kOwnControl)) continue;
    const int32_t value = c.getControlValue(row.tag);
    if (row.type == kParamBoolean)
      SetBoolField(p, row.field, value != 0);
    else
      SetIntField(p, row.field, value);
  }
}

template <class Controller>
void SetPlainControls(Controller& c, std::span<const ParamRow> rows, const Parameters* p) {
  for (const ParamRow& row : rows) {
    if (row.tag == 0 || row.Has(kOwnControl) || row.Has(kShownByRule)) continue;
    if (row.type == kParamBoolean)
      c.setControlValue(row.tag, GetByteField(p, row.field));
    else if (row.Has(kNoTextField))
      c.setControlValue(row.tag, GetIntField(p, row.field));
    else
      c.setSliderAndText(row.tag, GetIntField(p, row.field));
  }
}

// The value of a control as the dialog code reads and writes it, whatever widget shows it:
// sliders, spin boxes and progress bars hold integers; check boxes their state (1 on, 0 off,
// -1 mixed); pop-up menus (combo boxes) the selected index; button groups (matrices) the
// checked button's index; text fields and labels their text, read as a number when asked for one.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

namespace ControlValue {

int32_t Int(const QObject* control);
// Single precision, widened: what a control holding a float answers.
double Float(const QObject* control);
QString String(const QObject* control);
// False for a text field or label whose text does not read as a number ("", "-", "abc").
bool HoldsNumber(const QObject* control);

void SetInt(QObject* control, int32_t value);
// Pop-up menus select the item at the value truncated towards 0; sliders keep the truncated
// value; fields show the value rounded to single precision.
void SetFloat(QObject* control, double value);
void SetString(QObject* control, const QString& value);

} // namespace ControlValue

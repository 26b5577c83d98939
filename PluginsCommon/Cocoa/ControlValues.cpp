/*
 * Reads and writes a control by trying widget classes in turn; the first cast that succeeds
 * decides, so a derived class must be tried before its base. Float and SetFloat treat the kinds
 * that need fractions and leave the rest to Int and SetInt. Numbers in text fields and labels pass
 * through the field's formatter when it has one, in both directions. A control of no listed kind
 * reads as 0 and ignores writes.
 */
#include "PluginsCommon/Cocoa/ControlValues.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "Platform/Toolkit/NumberFormatter.h"

namespace ControlValue {
namespace {

// Converting a double outside the int32 range is undefined, so the value is clamped first: 3e9
// gives 2147483647 and -2.9 gives -2. NaN would pass through the clamp unchanged, hence the test
// before it.
int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lowest = std::numeric_limits<int32_t>::min();
  constexpr double highest = std::numeric_limits<int32_t>::max();
  return int32_t(std::trunc(std::clamp(value, lowest, highest)));
}

// What a text reads as: the field's formatter decides when it has one; otherwise the longest
// leading decimal number ("12px" is 12, "abc" none), as a person typing would expect.
std::optional<double> NumberIn(const QWidget* field, const QString& text) {
  if (field) {
    // The formatter's answer is final: text it rejects is not tried again by the scan below.
    if (const auto formatter = Toolkit::NumberFormatterOf(field)) return formatter->Parse(text);
  }
  const std::string s = text.trimmed().toStdString();
  size_t end = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  const size_t digitsStart = end;
  bool point = false;
  // Stops at the first character that is neither a digit nor the first point, so "1.5.2" reads as
  // 1.5 and "1e5" as 1.
  for (; end < s.size(); ++end) {
    if (s[end] == '.' && !point) {
      point = true;
    } else if (s[end] < '0' || s[end] > '9') {
      break;
    }
  }
  // A sign or a point alone is no number, so "-" and "." answer none, while ".5" and "5." pass.
  if (end == digitsStart || (end == digitsStart + 1 && point)) return std::nullopt;
  // from_chars accepts a leading minus but not a plus, so the plus is skipped. It also ignores the
  // locale, so the point is the decimal sign everywhere.
  const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
  double value = 0.0;
  std::from_chars(begin, s.data() + end, value);
  return value;
}

// Unreadable text counts as 0 here; HoldsNumber is the way to tell it from a typed 0.
double NumberInText(const QWidget* field, const QString& text) { return NumberIn(field, text).value_or(0.0); }

// Without a formatter, to_chars writes the shortest digits that identify the float: 0.1 shows as
// "0.1", not as the digits of its widened double.
QString FloatText(const QWidget* field, double value) {
  const float single = float(value);
  if (const auto formatter = Toolkit::NumberFormatterOf(field)) return formatter->Format(double(single));
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, single);
  return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// An empty result means the control is not a text control, which callers use as a test of its
// kind; an empty field still answers an empty string.
std::optional<QString> Text(const QObject* control) {
  if (auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  return std::nullopt;
}

int CheckedIndex(const QButtonGroup* group) {
  // With no button checked, checkedButton is null and indexOf answers -1. The index is the place
  // in the group's list, not the button's id.
  return int(group->buttons().indexOf(group->checkedButton()));
}

} // namespace

double Float(const QObject* control) {
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentIndex();
  if (auto* spin = qobject_cast<const QDoubleSpinBox*>(control)) return double(float(spin->value()));
  if (const auto text = Text(control)) {
    return double(float(NumberInText(qobject_cast<const QWidget*>(control), *text)));
  }
  // Text controls have returned by now, so Int sees sliders, buttons, groups, bars and integer
  // spin boxes here.
  return Int(control);
}

int32_t Int(const QObject* control) {
  if (auto* slider = qobject_cast<const QAbstractSlider*>(control)) return slider->value();
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentIndex();
  // QCheckBox is itself a QAbstractButton, so it must come first or the mixed state would be lost.
  if (auto* box = qobject_cast<const QCheckBox*>(control)) {
    switch (box->checkState()) {
      case Qt::Checked: return 1;
      case Qt::PartiallyChecked: return -1;
      default: return 0;
    }
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->isChecked() ? 1 : 0;
  if (auto* group = qobject_cast<const QButtonGroup*>(control)) return CheckedIndex(group);
  if (auto* bar = qobject_cast<const QProgressBar*>(control)) return bar->value();
  if (auto* spin = qobject_cast<const QSpinBox*>(control)) return spin->value();
  if (auto* spin = qobject_cast<const QDoubleSpinBox*>(control)) return TruncateToInt32(spin->value());
  if (const auto text = Text(control)) return TruncateToInt32(NumberInText(qobject_cast<const QWidget*>(control), *text));
  return 0;
}

bool HoldsNumber(const QObject* control) {
  const auto text = Text(control);
  // A control without text, such as a slider, counts as holding a number.
  return !text || NumberIn(qobject_cast<const QWidget*>(control), *text).has_value();
}

QString String(const QObject* control) {
  if (const auto text = Text(control)) return *text;
  // Buttons, check boxes included, answer their caption rather than their state; a slider at 40
  // falls through to the last line and answers "40".
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
  if (auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
  return QString::number(Int(control));
}

void SetInt(QObject* control, int32_t value) {
  if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
    slider->setValue(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->setCurrentIndex(value);
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    // On a box without a mixed state, -1 is simply nonzero and checks it.
    box->setCheckState(value < 0 && box->isTristate() ? Qt::PartiallyChecked
                                                      : (value != 0 ? Qt::Checked : Qt::Unchecked));
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    if (button->isCheckable()) button->setChecked(value != 0);
  } else if (auto* group = qobject_cast<QButtonGroup*>(control)) {
    // QList::value answers null for an index out of range, so -1 or a too large index leaves the
    // current choice as it is.
    if (QAbstractButton* chosen = group->buttons().value(value)) chosen->setChecked(true);
  } else if (auto* bar = qobject_cast<QProgressBar*>(control)) {
    bar->setValue(value);
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    spin->setValue(value);
  } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
    spin->setValue(value);
  } else if (auto* widget = qobject_cast<QWidget*>(control); widget && Text(control)) {
    // The formatter belongs to the widget, so the number is turned into text here and SetString
    // just stores it.
    const auto formatter = Toolkit::NumberFormatterOf(widget);
    SetString(control, formatter ? formatter->Format(value) : QString::number(value));
  }
}

void SetFloat(QObject* control, double value) {
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
    // Narrowed to float on the way in, as Float does on the way out.
    spin->setValue(double(float(value)));
  } else if (auto* widget = qobject_cast<QWidget*>(control); widget && Text(control)) {
    SetString(control, FloatText(widget, value));
  } else {
    SetInt(control, TruncateToInt32(value));
  }
}

// Kinds not listed, such as sliders and pop-up menus that are not editable, ignore the text.
void SetString(QObject* control, const QString& value) {
  if (auto* field = qobject_cast<QLineEdit*>(control)) {
    field->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(value);
  } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
    box->setTitle(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) {
    combo->setEditText(value);
  }
}

} // namespace ControlValue

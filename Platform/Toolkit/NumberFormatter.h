// Number formatters for numeric fields: "." as the decimal point whatever the locale, no
// grouping, rounding half to even on the shortest decimal form of the value.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace Toolkit {

class NumberFormatter {
 public:
  // E.g. (1, 2, 2): "0.50", "-9.99"; (1, 1, 1): "12.3". Integer digits beyond the minimum are
  // always shown in full, so a value never loses its leading digits.
  NumberFormatter(int minimumIntegerDigits = 1, int minimumFractionDigits = 0,
                  int maximumFractionDigits = 0);

  QString Format(double value) const;
  // Optional sign, digits with at most one ".", at least one digit; blanks around are ignored.
  // Anything else (empty, "-", "1,5", "1e3") is not a number.
  std::optional<double> Parse(const QString& text) const;

 private:
  friend void SetNumberFormatter(QWidget* field, const NumberFormatter& formatter);
  int mMinimumIntegerDigits;
  int mMinimumFractionDigits;
  int mMaximumFractionDigits;
};

// The formatter a field shows its numbers with, kept on the field itself.
void SetNumberFormatter(QWidget* field, const NumberFormatter& formatter);
std::optional<NumberFormatter> NumberFormatterOf(const QWidget* field);

} // namespace Toolkit

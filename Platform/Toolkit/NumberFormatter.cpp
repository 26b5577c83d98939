/*
 * Converts doubles to plain decimal text and back, without exponents or locale. Format takes the
 * shortest digits that identify the value, rounds them as text and lays them out around the point.
 * Parse does not apply the digit limits. A formatter travels with its field as three integers in a
 * dynamic property and is rebuilt from them on request.
 */
#include "Platform/Toolkit/NumberFormatter.h"

#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Toolkit {
namespace {

// Plain numbers, as with colours: no type of ours is registered process-wide.
constexpr char kFormatterProperty[] = "numberFormatter";

// digits × 10^(pointPosition - digits.size()): pointPosition digits stand before the point.
struct Decimal {
  std::string digits;
  int pointPosition = 0;
  bool negative = false;
};

// The shortest digits that read back as `value`, as a person would write the number.
Decimal ShortestDecimal(double value) {
  // Needs a finite value, which Format ensures: infinity and NaN have no exponent to find below.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  Decimal decimal;
  decimal.negative = text.front() == '-';
  if (decimal.negative) text.erase(0, 1);
  const size_t exponentAt = text.find('e');
  // The exponent counts from behind the first digit, hence the 1: 1234.5 is written 1.2345e+03,
  // giving digits "12345" and point position 4.
  decimal.pointPosition = std::stoi(text.substr(exponentAt + 1)) + 1;
  text.resize(exponentAt);
  std::erase(text, '.');
  decimal.digits = text;
  return decimal;
}

// Adds one to the last kept digit. When all are nines the number grows by a digit: 9.99 at one
// place keeps "99", which becomes "100" with the point moved from 1 to 2, so 10.0.
void Increment(Decimal& decimal) {
  std::string& digits = decimal.digits;
  auto position = digits.rbegin();
  for (; position != digits.rend() && *position == '9'; ++position) *position = '0';
  if (position != digits.rend()) {
    ++*position;
  } else {
    digits.insert(digits.begin(), '1');
    ++decimal.pointPosition;
  }
}

// Ties are judged on the written decimal, not the binary value: 2.675 at two places keeps "267",
// and as 7 is odd it becomes 2.68, while 0.125 stays at 0.12.
void RoundHalfEven(Decimal& decimal, int fractionDigits) {
  const int keep = decimal.pointPosition + fractionDigits;
  const int length = static_cast<int>(decimal.digits.size());
  if (keep >= length) return;
  bool roundUp = false;
  if (keep >= 0) {
    const char first = decimal.digits[keep];
    const bool restNonZero = decimal.digits.find_first_not_of('0', keep + 1) != std::string::npos;
    const bool lastKeptOdd = keep > 0 && (decimal.digits[keep - 1] - '0') % 2 == 1;
    roundUp = first > '5' || (first == '5' && (restNonZero || lastKeptOdd));
    decimal.digits.resize(keep);
  } else {
    decimal.digits.clear(); // below half of the last place: rounds to 0
  }
  if (decimal.digits.empty()) decimal.pointPosition = -fractionDigits;
  // With no digit kept, this makes one unit of the last place: 0.006 at two places has point
  // position -2, and Increment leaves "1" with position -1, which is 0.01.
  if (roundUp) Increment(decimal);
}

// Zeros on both sides of the stored digits: 0.05 is "5" at position -1, so index -1 supplies the
// zero after the point.
char DigitAt(const Decimal& decimal, int index) {
  return index >= 0 && index < static_cast<int>(decimal.digits.size()) ? decimal.digits[index] : '0';
}

} // namespace

// The maximum is raised to the minimum if it is smaller, so Format always produces enough digits
// to trim from.
NumberFormatter::NumberFormatter(int minimumIntegerDigits, int minimumFractionDigits, int maximumFractionDigits)
    : mMinimumIntegerDigits(std::max(minimumIntegerDigits, 0)),
      mMinimumFractionDigits(std::max(minimumFractionDigits, 0)),
      mMaximumFractionDigits(std::max(maximumFractionDigits, mMinimumFractionDigits)) {}

QString NumberFormatter::Format(double value) const {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
  Decimal decimal = ShortestDecimal(value);
  RoundHalfEven(decimal, mMaximumFractionDigits);

  std::string integer;
  for (int i = 0; i < decimal.pointPosition; ++i) integer += DigitAt(decimal, i);
  // Leaves the leading zero to the minimum: 0.5 gives ".5" with a minimum of 0 and "0.5" with 1.
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  if (static_cast<int>(integer.size()) < mMinimumIntegerDigits) {
    integer.insert(0, mMinimumIntegerDigits - integer.size(), '0');
  }
  std::string fraction;
  for (int i = 0; i < mMaximumFractionDigits; ++i) fraction += DigitAt(decimal, decimal.pointPosition + i);
  while (static_cast<int>(fraction.size()) > mMinimumFractionDigits && fraction.back() == '0') fraction.pop_back();
  if (integer.empty() && fraction.empty()) integer = "0";

  // A negative number rounded to nothing loses its sign: -0.001 at two places shows no minus.
  const bool isZero = (integer + fraction).find_first_not_of('0') == std::string::npos;
  std::string text = decimal.negative && !isZero ? "-" : "";
  text += integer;
  if (!fraction.empty()) text += "." + fraction;
  return QString::fromStdString(text);
}

std::optional<double> NumberFormatter::Parse(const QString& text) const {
  const std::string number = text.trimmed().toStdString();
  const size_t signLength = !number.empty() && (number[0] == '+' || number[0] == '-') ? 1 : 0;
  const auto body = std::string_view(number).substr(signLength);
  const auto digits = std::count_if(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; });
  const auto points = std::count(body.begin(), body.end(), '.');
  // from_chars alone would also take "1e5" or "inf"; this check refuses them, and a second sign,
  // while ".5" and "5." pass.
  if (digits == 0 || points > 1 || digits + points != static_cast<long>(body.size())) return std::nullopt;
  // from_chars takes "-" but not "+".
  const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
  const char* end = number.data() + number.size();
  double value = 0;
  const auto result = std::from_chars(begin, end, value);
  // Digits too large for a double end here as an error.
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

void SetNumberFormatter(QWidget* field, const NumberFormatter& formatter) {
  field->setProperty(kFormatterProperty, QVariantList{formatter.mMinimumIntegerDigits, formatter.mMinimumFractionDigits,
                                                     formatter.mMaximumFractionDigits});
}

std::optional<NumberFormatter> NumberFormatterOf(const QWidget* field) {
  const QVariantList stored = field->property(kFormatterProperty).toList();
  // A field without the property gives an empty list, hence no formatter.
  if (stored.size() != 3) return std::nullopt;
  return NumberFormatter(stored[0].toInt(), stored[1].toInt(), stored[2].toInt());
}

} // namespace Toolkit

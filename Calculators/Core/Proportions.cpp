/*
 * Turns a typed length into numbers and numbers back into result text. ParseLength trims the text
 * and parses it without consulting the locale, returning nothing for unusable input. A row
 * function then scales the length, and FormatRounded prints each result through RoundHalfEven. No
 * state is kept between calls.
 */
#include "Proportions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace proportions {
namespace {

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kBlanks);
  // Empty or all-blank text ends here, so the subtraction below always has a real first and last
  // character.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

double PowerOfTen(int places) {
  double factor = 1.0;
  for (int i = 0; i < places; ++i) factor *= 10.0;
  return factor;
}

}  // namespace

std::optional<double> ParseLength(std::string_view text) {
  std::string number(Trimmed(text));
  // std::from_chars accepts a leading minus but not a plus, so one plus is dropped first.
  if (!number.empty() && number.front() == '+') number.erase(0, 1);
  // Two marks could mean digit grouping as well as a decimal point: refuse rather than guess.
  if (std::ranges::count_if(number, [](char c) { return c == '.' || c == ','; }) > 1) return std::nullopt;
  std::ranges::replace(number, ',', '.');
  double value = 0.0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  // A partial parse is refused: "12abc" yields 12 but stops at 'a', before the end.
  if (number.empty() || error != std::errc() || stop != end) return std::nullopt;
  if (!std::isfinite(value) || std::fabs(value) > kLargestLength) return std::nullopt;
  return value;
}

double RoundHalfEven(double value, int places) {
  const double factor = PowerOfTen(places);
  const double scaled = value * factor;
  double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  // With floor, 2.5 has whole 2 (even) and stays 2, while 3.5 has whole 3 and becomes 4. For -6.18
  // the floor is -7 and the fraction 0.82, giving -6.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  // Adding zero turns a negative zero into zero, so a tiny negative result never shows "-0".
  return whole / factor + 0.0;
}

std::string FormatRounded(double value, int places) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), RoundHalfEven(value, places),
                                    std::chars_format::fixed, places);
  return std::string(text.data(), result.ptr);
}

RowValues GoldenDivision(double length) {
  // The larger part stays unrounded, so its rounding error cannot reach the smaller part.
  const double larger = length * kGoldenMinor;
  return {larger, larger * kGoldenMinor};
}

RowValues GoldenNeighbours(double length) { return {length * kGoldenMinor, length * kGoldenMajor}; }

}  // namespace proportions

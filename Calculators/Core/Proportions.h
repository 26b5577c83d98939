#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace proportions {

// Both calculators use these values exactly as written, not the golden ratio itself.
inline constexpr double kGoldenMinor = 0.6180499;
inline constexpr double kGoldenMajor = 1.6180499;

// Larger lengths are refused: their results no longer fit the result fields.
inline constexpr double kLargestLength = 1e9;

// A length typed by the user: surrounding blanks ignored, '.' or ',' as the decimal point in any
// locale. Empty, non-numeric, non-finite or out-of-range text gives nothing.
std::optional<double> ParseLength(std::string_view text);

// Rounds to `places` decimals, an exact half going to the even neighbour.
double RoundHalfEven(double value, int places);

// The text of `value` rounded to `places` decimals, showing exactly that many decimals.
std::string FormatRounded(double value, int places);

struct RowValues {
  double first;
  double second;
};

// Row 1: the larger part v * minor, then the smaller part from the unrounded larger one.
RowValues GoldenDivision(double length);
// Row 2: the golden neighbours v * minor and v * major.
RowValues GoldenNeighbours(double length);

}  // namespace proportions

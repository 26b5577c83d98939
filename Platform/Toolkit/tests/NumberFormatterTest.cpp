/*
 * Pins down how a number becomes field text and how typed text becomes a number again. Two tables
 * drive the parameterized tests: one gives digit limits, a value and the expected text, the other
 * gives typed text and the expected value or a refusal. Two single tests then show that both
 * directions ignore the current locale, and that a formatter attached to a line edit can be read
 * back from it.
 */
#include "Platform/Toolkit/NumberFormatter.h"

#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

using Toolkit::NumberFormatter;

// The three digit counts go to the NumberFormatter constructor in this order.
struct FormatCase {
  int minInteger, minFraction, maxFraction;
  double value;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase; without it a failing case would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.value << " as (" << c.minInteger << ", " << c.minFraction << ", " << c.maxFraction << ")";
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, Formats) {
  const FormatCase& c = GetParam();
  // toStdString gives UTF-8, which is what the infinity sign in the table is compared with.
  EXPECT_EQ(NumberFormatter(c.minInteger, c.minFraction, c.maxFraction).Format(c.value).toStdString(), c.text)
      << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTest,
    ::testing::Values(
        // One integer digit and two decimals (an exposure field).
        FormatCase{1, 2, 2, 0.5, "0.50"}, FormatCase{1, 2, 2, -9.99, "-9.99"}, FormatCase{1, 2, 2, 0, "0.00"},
        FormatCase{1, 2, 2, 3, "3.00"}, FormatCase{1, 2, 2, 9.995, "10.00"},
        // Half to even on the shortest decimal form: 2.675 is written "2.675", so it goes up.
        FormatCase{1, 2, 2, 0.125, "0.12"}, FormatCase{1, 2, 2, 0.135, "0.14"}, FormatCase{1, 2, 2, 2.675, "2.68"},
        FormatCase{1, 2, 2, 0.004, "0.00"}, FormatCase{1, 2, 2, 0.006, "0.01"}, FormatCase{1, 2, 2, 0.005, "0.00"},
        FormatCase{1, 2, 2, -0.001, "0.00"}, FormatCase{1, 2, 2, 1e-300, "0.00"},
        // One or two integer digits and one decimal (a threshold field); wider values stay whole.
        FormatCase{1, 1, 1, 99.9, "99.9"}, FormatCase{1, 1, 1, 12.345, "12.3"}, FormatCase{1, 1, 1, 123.45, "123.4"},
        FormatCase{1, 1, 1, 0.05, "0.0"}, FormatCase{1, 1, 1, 0.15, "0.2"},
        // Fraction digits beyond the minimum only when needed; integer padding.
        FormatCase{1, 0, 3, 2.5, "2.5"}, FormatCase{1, 0, 3, 2, "2"}, FormatCase{3, 0, 0, 7, "007"},
        FormatCase{0, 2, 2, 0.5, ".50"}, FormatCase{0, 0, 0, 0.2, "0"}, FormatCase{1, 0, 0, 2.5, "2"},
        FormatCase{1, 0, 0, 1e20, "100000000000000000000"},
        FormatCase{1, 2, 2, std::numeric_limits<double>::quiet_NaN(), "NaN"},
        FormatCase{1, 2, 2, -std::numeric_limits<double>::infinity(), "-∞"}));

struct ParseCase {
  // An empty optional marks text that must be refused, which keeps a refusal apart from a parsed
  // zero.
  const char* text;
  std::optional<double> value;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, Parses) {
  const ParseCase& c = GetParam();
  // The digit limits bind Format, not Parse: with at most two decimals here, 1.234 still comes
  // back as 1.234.
  EXPECT_EQ(NumberFormatter(1, 2, 2).Parse(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Blanks around the number are accepted but not inside it, and digits may be missing on one side
// of the point but not on both. Exponents, a decimal comma and digits outside ASCII are refused.
INSTANTIATE_TEST_SUITE_P(Cases, ParseTest,
                         ::testing::Values(ParseCase{"1.5", 1.5}, ParseCase{" -2.25 ", -2.25}, ParseCase{"+3", 3.0},
                                           ParseCase{".5", 0.5}, ParseCase{"5.", 5.0}, ParseCase{"007", 7.0},
                                           ParseCase{"1.234", 1.234}, ParseCase{"", std::nullopt},
                                           ParseCase{"-", std::nullopt}, ParseCase{".", std::nullopt},
                                           ParseCase{"1,5", std::nullopt}, ParseCase{"1e3", std::nullopt},
                                           ParseCase{"1.2.3", std::nullopt}, ParseCase{"abc", std::nullopt},
                                           ParseCase{"--1", std::nullopt}, ParseCase{"1 2", std::nullopt},
                                           ParseCase{"nan", std::nullopt}, ParseCase{"٣", std::nullopt}));

TEST(NumberFormatterTest, IgnoresTheLocale) {
  // A default-constructed QLocale takes the default of this moment, so it has to be made before
  // setDefault for the restore at the end to work.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Null means the system lacks this locale and nothing changed, so the pointer serves below as
  // the sign that the C locale needs resetting.
  const char* savedC = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const NumberFormatter formatter(1, 1, 1);
  EXPECT_EQ(formatter.Format(1234.56), "1234.6");
  EXPECT_EQ(formatter.Parse("0.5"), 0.5);
  EXPECT_EQ(formatter.Parse("0,5"), std::nullopt);
  if (savedC) std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(saved);
}

TEST(NumberFormatterTest, FieldKeepsItsFormatter) {
  QLineEdit field, plain;
  Toolkit::SetNumberFormatter(&field, NumberFormatter(1, 2, 2));
  const auto formatter = Toolkit::NumberFormatterOf(&field);
  ASSERT_TRUE(formatter.has_value());
  EXPECT_EQ(formatter->Format(1.5), "1.50");
  EXPECT_FALSE(Toolkit::NumberFormatterOf(&plain).has_value());
}

} // namespace

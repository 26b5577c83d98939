/*
 * Table-driven checks of ParseLength and FormatRounded, with one plain test for the two
 * golden-ratio helpers. Each table row runs as a test of its own, so one wrong row fails without
 * hiding the others. In the parser table std::nullopt stands for a refusal, with the accepted
 * texts listed before the refused ones.
 */
#include "Proportions.h"

#include <gtest/gtest.h>

namespace {

using proportions::FormatRounded;
using proportions::ParseLength;

struct ParseCase {
  const char* text;
  std::optional<double> length;
};

// GoogleTest finds this overload through the argument's namespace and names the parameter with it;
// without it a failure would show the struct as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseLengthTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLengthTest, ReadsOrRefusesTypedText) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ParseLength(c.text), c.length) << '"' << c.text << '"';
}

// A single comma is read as the decimal mark, so "1,000.5" is refused rather than taken as a
// thousand. The pair 1000000000 and 1000000001 pins the upper limit as inclusive.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseLengthTest,
    ::testing::Values(ParseCase{"100", 100.0}, ParseCase{"  12.5\t", 12.5}, ParseCase{"12,5", 12.5},
                      ParseCase{".5", 0.5}, ParseCase{"+7", 7.0}, ParseCase{"-3", -3.0}, ParseCase{"1e3", 1000.0},
                      ParseCase{"1000000000", 1e9}, ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt},
                      ParseCase{"abc", std::nullopt}, ParseCase{"12abc", std::nullopt},
                      ParseCase{"1 000", std::nullopt}, ParseCase{"1.2.3", std::nullopt},
                      ParseCase{"1,000.5", std::nullopt}, ParseCase{"1,2,3", std::nullopt},
                      ParseCase{"0x10", std::nullopt}, ParseCase{"inf", std::nullopt},
                      ParseCase{"-infinity", std::nullopt}, ParseCase{"nan", std::nullopt},
                      ParseCase{"1e400", std::nullopt}, ParseCase{"1000000001", std::nullopt},
                      ParseCase{"-1e10", std::nullopt}, ParseCase{"++1", std::nullopt}));

struct RoundCase {
  double value;
  int places;
  const char* text;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value << " to " << c.places; }

class FormatRoundedTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(FormatRoundedTest, RoundsHalvesToEven) {
  const RoundCase& c = GetParam();
  EXPECT_EQ(FormatRounded(c.value, c.places), c.text) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatRoundedTest,
    ::testing::Values(RoundCase{61.80499, 1, "61.8"}, RoundCase{38.1986, 1, "38.2"}, RoundCase{0.25, 1, "0.2"},
                      RoundCase{0.35, 1, "0.4"}, RoundCase{0.0, 1, "0.0"}, RoundCase{-0.01, 1, "0.0"},
                      RoundCase{61.80499, 0, "62"}, RoundCase{0.5, 0, "0"}, RoundCase{1.5, 0, "2"},
                      RoundCase{2.5, 0, "2"}, RoundCase{2.5000001, 0, "3"}, RoundCase{-2.5, 0, "-2"},
                      RoundCase{-0.4, 0, "0"}, RoundCase{1618049900.0, 0, "1618049900"}));

TEST(GoldenRowsTest, UseTheWrittenConstantsAndTheUnroundedLargerPart) {
  const auto division = proportions::GoldenDivision(100.0);
  EXPECT_DOUBLE_EQ(division.first, 61.804990);
  // From the unrounded 61.80499; the rounded 61.8 would give 38.19548...
  EXPECT_DOUBLE_EQ(division.second, 38.198567889001);
  const auto neighbours = proportions::GoldenNeighbours(100.0);
  EXPECT_DOUBLE_EQ(neighbours.first, 61.80499);
  EXPECT_DOUBLE_EQ(neighbours.second, 161.80499);
}

}  // namespace

#include "expr/field_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "expr/expression_evaluator.h"

namespace kelvora {
namespace {

struct FormatCase {
  double value;
  int32_t decimals;
  const char* text;
};

TEST(FormatFieldValue, FixedDecimalsWithoutTrailingZeros) {
  const FormatCase cases[] = {
      {25.0, 2, "25"},
      {1.0 / 3.0, 3, "0.333"},
      {0.1, 2, "0.1"},
      {3.7, 0, "4"},      // rounded by the printing, no "." left
      {100.0, 0, "100"},  // no ".": the zeros are the number's own
      {100.0, 2, "100"},
      {120.5, 3, "120.5"},
      {-12.25, 1, "-12.2"},  // 12.25 is exact: the tie goes to the even digit, as printf does
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {1.005, 2, "1"},  // 1.00499999999999989...
      {0.0, 3, "0"},
      {-0.0, 2, "0"},  // no minus zero
      {-0.001, 2, "0"},
      {-0.4, 0, "0"},
      {-0.006, 2, "-0.01"},
      {1e21, 2, "1000000000000000000000"},
      {0.1234567, -1, "0.123457"},  // a negative count means printf's default of six
      {5e-324, 2000, nullptr},      // every digit of the smallest double, however many asked for
  };
  for (const FormatCase& c : cases) {
    const std::string text = FormatFieldValue(c.value, c.decimals);
    if (c.text == nullptr) {
      EXPECT_EQ(text.substr(0, 8), "0.000000");
      EXPECT_EQ(text.size(), 2u + 1074u);
      EXPECT_EQ(text.substr(text.size() - 6), "265625");
    } else {
      EXPECT_EQ(text, c.text) << c.value << " " << c.decimals;
    }
  }
}

TEST(FormatFieldValue, IgnoresTheLocalesDecimalSeparator) {
  // Qt applications run in the user's locale; a German one prints "%f" with a comma.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale here";
  EXPECT_EQ(FormatFieldValue(12.5, 2), "12.5");
  const FieldCommit commit = CommitFieldText("1.5*2.5", 3);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(commit.text, "3.75");
}

TEST(DecimalCommasAsPoints, ACommaReadsAsThePoint) {
  const struct {
    const char* typed;
    const char* read;
    const char* shown;  // CommitFieldText with 2 decimals; nullptr when it fails
  } cases[] = {
      {"0,32", "0.32", "0.32"}, {"1,5*2", "1.5*2", "3"},   {"-(2,25+1)", "-(2.25+1)", "-3.25"},
      {"12.5", "12.5", "12.5"}, {"1,2,3", "1.2.3", "1.2"},  // the second point ends the number, as after any number
      {",5", ".5", "0.5"},      {"(1,5", "(1.5", nullptr}, {"", "", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalCommasAsPoints(c.typed), c.read) << c.typed;
    const FieldCommit commit = CommitFieldText(DecimalCommasAsPoints(c.typed), 2);
    EXPECT_EQ(commit.ok, c.shown != nullptr) << c.typed;
    if (c.shown != nullptr) EXPECT_EQ(commit.text, c.shown) << c.typed;
  }
}

struct CommitCase {
  const char* text;
  int32_t decimals;
  const char* shown;  // nullptr: the evaluation fails and the field keeps its text
  const char* error;
};

TEST(CommitFieldText, ShowsTheValueOrKeepsTheText) {
  const CommitCase cases[] = {
      {"12.5*2", 2, "25", ""},
      {"1/3", 3, "0.333", ""},
      {"0.10", 2, "0.1", ""},
      {"=7+1", 2, "8", ""},
      {"-(2+3)", 2, "-5", ""},
      {"2*-3", 2, "-6", ""},
      {"--4", 2, "4", ""},
      {"12abc", 2, "12", ""},
      {"1e3", 2, "1000", ""},
      {".5", 1, "0.5", ""},
      {"3.7", 0, "4", ""},
      {"1234567890123", 0, "1234567890000", ""},
      {"9999999999999", 0, "9999999990000", ""},
      {"1/8*25.4", 3, "3.175", ""},
      {"-0", 2, "0", ""},
      {"5/0", 2, nullptr, "divide by 0"},
      {"(1+2", 2, nullptr, ") expected"},
      {"abc", 2, nullptr, ""},
      {"", 2, nullptr, ""},
      {"5+", 2, nullptr, ""},
      {"(", 2, nullptr, ") expected"},
      {"1e400", 2, nullptr, kNotFinite},
      {"-1e400", 2, nullptr, kNotFinite},
      {"1e400-1e400", 2, nullptr, kNotFinite},
      {"1e308*10", 2, nullptr, kNotFinite},
  };
  for (const CommitCase& c : cases) {
    const FieldCommit commit = CommitFieldText(c.text, c.decimals);
    EXPECT_EQ(commit.ok, c.shown != nullptr) << c.text;
    EXPECT_EQ(commit.text, c.shown ? c.shown : "") << c.text;
    EXPECT_EQ(commit.error, c.error) << c.text;
  }
}

// A shown text is read again when the user leaves the field a second time; it must read
// back to the value it shows (at most ten significant digits survive the mantissa bound).
TEST(CommitFieldText, AShownTextCommitsToItself) {
  const char* texts[] = {"1/3", "2/3*100", "-7/8", "123456.789", "0.000123", "1e6/7", "4.995"};
  for (const char* text : texts) {
    for (int32_t decimals : {0, 1, 2, 3}) {
      const FieldCommit first = CommitFieldText(text, decimals);
      ASSERT_TRUE(first.ok) << text;
      const FieldCommit second = CommitFieldText(first.text, decimals);
      ASSERT_TRUE(second.ok) << first.text;
      EXPECT_EQ(second.text, first.text) << text << " " << decimals;
    }
  }
}

}  // namespace
}  // namespace kelvora

#include "expr/expression_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kelvora {
namespace {

ExpressionResult Evaluate(std::string_view text) { return ExpressionEvaluator().Evaluate(text); }

std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

struct ValueCase {
  std::string text;
  double value;
  std::size_t end;  // first character left unused
};

TEST(ExpressionEvaluator, GrammarValuesAndWhereParsingStops) {
  const ValueCase cases[] = {
      {"12.5*2", 25.0, 6},
      {"(40-3)/2", 18.5, 8},
      {"=7+1", 8.0, 4},
      {"-(2+3)", -5.0, 6},
      {"2*-3", -6.0, 4},
      {"--4", 4.0, 3},
      {"- - -4", -4.0, 6},
      {"1-2-3", -4.0, 5},  // left to right
      {"8/2/2", 2.0, 5},
      {"2+3*4", 14.0, 5},
      {"(2+3)*4", 20.0, 7},
      {"1/3", 1.0 / 3.0, 3},
      {" \t1 +\n2 \r", 3.0, 9},  // white space between all tokens, trailing included
      {"12abc", 12.0, 2},        // text after a complete expression is ignored
      {"1.2.3", 12 * 0.1, 3},
      {"1 2", 1.0, 2},
      {"(1)2", 1.0, 3},
      {"1e3", 1000.0, 3},
      {"1E+2", 100.0, 4},
      {"1e-2", 0.01, 4},
      {".5", 0.5, 2},
      {"5.", 5.0, 2},
      {".", 0.0, 1},
      {"+5", 5.0, 2},
      {"2*+5", 10.0, 4},
      {"1e", 1.0, 2},           // the "e" belongs to the number even without exponent digits
      {"3e +2", 5.0, 5},        // ... so the "+" after it starts a new term
      {"\x01\x1f-7", -7.0, 4},  // the number's own skip: control bytes are no white space to the C library
      {std::string("\x01") + "7", 7.0, 2},
      {std::string("\xc2\xa0") + "9", 9.0, 3},   // a no-break space in UTF-8: bytes above 127 are skipped
      {std::string("2\xc3\x97") + "3", 2.0, 1},  // ... before a number, but are no operator
      {std::string("4\0+1", 4), 4.0, 1},
      {std::string("\0", 1) + "6", 6.0, 2},
      {"007", 7.0, 3},
      {"1e400", std::numeric_limits<double>::infinity(), 5},
      {"-1e400", -std::numeric_limits<double>::infinity(), 6},
      {"1e-400", 0.0, 6},
      {"1e400*0+1", std::numeric_limits<double>::quiet_NaN(), 9},
  };
  for (const ValueCase& c : cases) {
    const ExpressionResult r = Evaluate(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(r.value)) << c.text;
    } else {
      EXPECT_EQ(r.value, c.value) << c.text;
    }
    EXPECT_EQ(r.end, c.end) << c.text;
    EXPECT_EQ(r.error, "") << c.text;
  }
}

TEST(ExpressionEvaluator, NegationKeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(Evaluate("-0").value));
  EXPECT_TRUE(std::signbit(Evaluate("-(0)").value));
  EXPECT_FALSE(std::signbit(Evaluate("--0").value));
}

struct ErrorCase {
  std::string text;
  const char* error;
};

TEST(ExpressionEvaluator, ErrorsAndTheirTexts) {
  const ErrorCase cases[] = {
      {"5/0", "divide by 0"},
      {"5/(1-1)", "divide by 0"},
      {"5/-0", "divide by 0"},
      {"1/(1e400-1e400)", "divide by 0"},  // not a number as divisor
      {"6/0*2", "divide by 0"},
      {"(1+2", ") expected"},
      {"(1+2]", ") expected"},
      {"((1)", ") expected"},
      {"abc", ""},
      {"", ""},
      {"   ", ""},
      {"5+", ""},
      {"5*", ""},
      {"-", ""},
      {"=", ""},
      {" =5", ""},  // only a leading "=" is skipped
      {"+ 5", ""},  // a number's sign must touch its digits
      {"++5", ""},
      {"e5", ""},
      {std::string("\x7f") + "5", ""},  // DEL is neither white space nor skipped before a number
      {"(", ") expected"},              // the missing number comes first; the last error's text stays
      {"(1/0", ") expected"},
      {"5/0+", ""},
      {"(1/0)", "divide by 0"},
  };
  for (const ErrorCase& c : cases) {
    const ExpressionResult r = Evaluate(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.value, 0.0) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
}

TEST(ExpressionEvaluator, AnEvaluatorStartsAfreshForEachText) {
  ExpressionEvaluator evaluator;
  EXPECT_FALSE(evaluator.Evaluate("(1/0").ok);
  const ExpressionResult r = evaluator.Evaluate("=2*3");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.value, 6.0);
  EXPECT_EQ(r.error, "");
}

// Expected values are the products of the stepwise scaling in double precision, which are
// not always the doubles nearest to the decimal written (0.3 reads as 3 * 0.1).
TEST(ExpressionEvaluator, NumbersScaleStepwiseThroughThePowerTable) {
  const ValueCase cases[] = {
      {"0.3", 0x1.3333333333334p-2, 3},
      {"0.1", 0.1, 3},
      {"12.5", 12.5, 4},
      {"1e-15", 0x1.203af9ee75618p-50, 5},  // five steps of 0.1, then 1e-10
      {"1e-20", 0x1.79ca10c924227p-67, 5},
      {"2e-25", 0x1.ef2d0f5da7de1p-83, 5},
      {"7e-13", 0x1.8a10a1b4047b3p-41, 5},
      {"123.456e-3", 0x1.f9acffa7eb6bfp-4, 10},
      {"5e30", 5e30, 4},  // twenty steps of 10, then 1e10
      {"1e25", 1e25, 4},
      {"1e10", 1e10, 4},
      {"1e-10", 1e-10, 5},
  };
  for (const ValueCase& c : cases) {
    const ExpressionResult r = Evaluate(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.end, c.end) << c.text;
  }
  EXPECT_NE(Evaluate("0.3").value, 0.3);
}

TEST(ExpressionEvaluator, MantissaStopsAtTheBound) {
  const ValueCase cases[] = {
      // The tenth digit brings 123456789 past 268435456; the three after it only scale.
      {"1234567890123", 1234567890000.0, 13},
      {"9999999999999", 9999999990000.0, 13},  // nine nines already pass the bound
      {"268435455", 268435455.0, 9},
      {"2684354559", 2684354559.0, 10},  // the largest mantissa there is
      {"26843545599", 26843545590.0, 11},
      {"268435456.7", 268435456.0, 11},  // bound reached: fraction digits skipped
      {"26843545.67", 268435456.0 * 0.1, 11},
      {"3.14159265358979", 0x1.921fb53c8d4f1p+1, 16},  // nine digits already pass the bound: 314159265 * 1e-8
      {"0.1234567891234", 0x1.f9add37a756dfp-4, 15},
      {"0.0000000000005", 0x1.19799812dea12p-41, 15},  // leading fraction zeros do not fill the mantissa
      {"100000000000000000000", 1e20, 21},
      {"1234567890123e-3", 1234567890.0, 16},
  };
  for (const ValueCase& c : cases) {
    const ExpressionResult r = Evaluate(c.text);
    ASSERT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.end, c.end) << c.text;
  }
}

// Texts no one types, but which must neither hang, crash nor overflow silently.
TEST(ExpressionEvaluator, HugeExponentsAndLongTextsSettleQuickly) {
  const double inf = std::numeric_limits<double>::infinity();
  const ValueCase cases[] = {
      {"1e99999999999999999999999999", inf, 28},
      {"1e-99999999999999999999999999", 0.0, 29},
      {"0e99999999999999999999999999", 0.0, 28},
      {"1e4294967297", inf, 12},  // an exponent that would wrap around in 32 bits stays huge
      {"1e-4294967296", 0.0, 13},
      {"1" + Repeat("0", 100000), inf, 100001},
      {"0." + Repeat("0", 100000) + "1", 0.0, 100003},
      {Repeat("1", 400) + "e-390", 1111111111.0, 405},  // ten digits kept, the rest cancelled by the exponent
      {Repeat("-", 100001) + "2", -2.0, 100002},
  };
  for (const ValueCase& c : cases) {
    const ExpressionResult r = Evaluate(c.text);
    ASSERT_TRUE(r.ok) << c.text.substr(0, 40);
    EXPECT_EQ(r.end, c.end) << c.text.substr(0, 40);
    EXPECT_EQ(r.value, c.value) << c.text.substr(0, 40);
  }
}

TEST(ExpressionEvaluator, NestingIsBoundedInsteadOfExhaustingTheStack) {
  const int limit = ExpressionEvaluator::kMaximumNesting;
  const ExpressionResult deepest = Evaluate(Repeat("(", limit) + "1" + Repeat(")", limit));
  EXPECT_TRUE(deepest.ok);
  EXPECT_EQ(deepest.value, 1.0);

  const ErrorCase cases[] = {
      {Repeat("(", limit + 1) + "1" + Repeat(")", limit + 1), ExpressionEvaluator::kNestingTooDeep},
      {Repeat("(-", 1000000) + "1", ExpressionEvaluator::kNestingTooDeep},
  };
  for (const ErrorCase& c : cases) {
    const ExpressionResult r = Evaluate(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.end, c.text.size());
  }
}

}  // namespace
}  // namespace kelvora

#include "expr/expression_evaluator.h"

#include <cmath>

namespace kelvora {
namespace {

// Beyond this the mantissa takes no more digits: ten significant digits at most, and
// m * 10 + 9 still fits in 32 bits.
constexpr uint32_t kMantissaBound = 268435456;

// Exponent digits past this add nothing: any nonzero mantissa has long become 0 or infinite,
// and the sum with the digit count of any real text cannot overflow.
constexpr int64_t kExponentCap = 100000000000000000;

constexpr double kPowersOfTen[21] = {1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                     1e1,   1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10};

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The C library's white space in the "C" locale, whatever locale the application runs in.
bool IsWhitespace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// m * 10^k, the scaling done step by step so that a number reads the same on every machine.
double Scale(uint32_t mantissa, int64_t k) {
  double value = static_cast<double>(mantissa);
  if (k == 0) return value;
  // Once the value is 0 or infinite further steps cannot change it; stopping there keeps a
  // huge exponent from costing billions of multiplications.
  const auto settled = [&value] { return value == 0.0 || std::isinf(value); };
  int64_t i = k + 10;
  if (i < 0) {
    for (int64_t n = -i; n > 0 && !settled(); --n) value *= 0.1;
    i = 0;
  }
  if (i > 20) {
    for (int64_t n = i - 20; n > 0 && !settled(); --n) value *= 10.0;
    i = 20;
  }
  return value * kPowersOfTen[i];
}

}  // namespace

ExpressionResult ExpressionEvaluator::Evaluate(std::string_view text) {
  text_ = text;
  position_ = 0;
  success_ = true;
  nestingExceeded_ = false;
  nesting_ = 0;
  error_.clear();
  Next();
  if (current_ == '=') Next();
  const double value = Expression();

  ExpressionResult result;
  result.ok = success_;
  result.value = success_ ? value : 0.0;
  result.error = error_;
  result.end = current_ == kEnd ? text_.size() : position_ - 1;
  return result;
}

double ExpressionEvaluator::Expression() {
  double value = Term();
  for (;;) {
    SkipWhitespace();
    if (current_ == '+') {
      Next();
      value = value + Term();
    } else if (current_ == '-') {
      Next();
      value = value - Term();
    } else {
      return value;
    }
  }
}

double ExpressionEvaluator::Term() {
  double value = Factor();
  for (;;) {
    SkipWhitespace();
    if (current_ == '*') {
      Next();
      value = value * Factor();
    } else if (current_ == '/') {
      Next();
      const double divisor = Factor();
      if (divisor == 0.0 || std::isnan(divisor)) {
        Fail("divide by 0");
        return value;
      }
      value = value / divisor;
    } else {
      return value;
    }
  }
}

double ExpressionEvaluator::Factor() {
  // A chain of minus signs is counted rather than recursed into, so a long one cannot
  // exhaust the stack; negation is exact, so the value is the same.
  bool negative = false;
  SkipWhitespace();
  while (current_ == '-') {
    negative = !negative;
    Next();
    SkipWhitespace();
  }
  const double value = Primary();
  return negative ? -value : value;
}

double ExpressionEvaluator::Primary() {
  SkipWhitespace();
  if (current_ != '(') return Number();
  if (nesting_ >= kMaximumNesting) {
    Fail(kNestingTooDeep);
    nestingExceeded_ = true;
    position_ = text_.size();
    current_ = kEnd;
    return 0.0;
  }
  Next();
  ++nesting_;
  const double value = Expression();
  --nesting_;
  SkipWhitespace();
  if (current_ == ')') {
    Next();
  } else {
    Fail(") expected");
  }
  return value;
}

double ExpressionEvaluator::Number() {
  while (current_ != kEnd && (current_ <= 32 || current_ >= 128)) Next();
  bool negative = false;
  if (current_ == '+' || current_ == '-') {
    negative = current_ == '-';
    Next();
  }
  if (!IsDigit(current_) && current_ != '.') {
    Fail("");
    return 0.0;
  }

  uint32_t mantissa = 0;
  int64_t k = 0;
  for (; IsDigit(current_); Next()) {
    if (mantissa >= kMantissaBound) {
      ++k;
    } else {
      mantissa = mantissa * 10 + static_cast<uint32_t>(current_ - '0');
    }
  }
  if (current_ == '.') {
    for (Next(); IsDigit(current_); Next()) {
      if (mantissa < kMantissaBound) {
        mantissa = mantissa * 10 + static_cast<uint32_t>(current_ - '0');
        --k;
      }
    }
  }
  if (current_ == 'e' || current_ == 'E') {
    Next();
    bool negativeExponent = false;
    if (current_ == '+' || current_ == '-') {
      negativeExponent = current_ == '-';
      Next();
    }
    int64_t exponent = 0;
    for (; IsDigit(current_); Next()) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (current_ - '0');
    }
    k += negativeExponent ? -exponent : exponent;
  }

  const double value = Scale(mantissa, k);
  return negative ? -value : value;
}

void ExpressionEvaluator::Next() {
  if (position_ < text_.size()) {
    current_ = static_cast<unsigned char>(text_[position_++]);
  } else {
    current_ = kEnd;
  }
}

void ExpressionEvaluator::SkipWhitespace() {
  while (IsWhitespace(current_)) Next();
}

void ExpressionEvaluator::Fail(const char* text) {
  success_ = false;
  // After the nesting limit the enclosing parentheses all miss their ")"; the first cause is
  // the one worth keeping.
  if (!nestingExceeded_) error_ = text;
}

}  // namespace kelvora

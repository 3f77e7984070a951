#pragma once
// The arithmetic behind every numeric field: "+ - * /", unary minus, parentheses and
// decimal numbers with an exponent, evaluated in double precision.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

struct ExpressionResult {
  bool ok = false;      // false after any error, even when parsing went on
  double value = 0.0;   // 0 when !ok; may be infinite or not a number when ok (1e400, 1e400-1e400)
  std::string error;    // the text of the last error: "divide by 0", ") expected", or "" for a missing number
  std::size_t end = 0;  // index of the first character the expression did not use; text.size() when all were
};

// One evaluation over one text. A fresh evaluator (or a repeated call) starts from scratch.
// Text after a complete expression is ignored; `end` tells a caller that wants to refuse it.
class ExpressionEvaluator {
 public:
  // Parentheses nested deeper than this fail with kNestingTooDeep instead of exhausting the stack.
  static constexpr int32_t kMaximumNesting = 200;
  static constexpr const char* kNestingTooDeep = "nesting too deep";

  ExpressionResult Evaluate(std::string_view text);

 private:
  double Expression();
  double Term();
  double Factor();
  double Primary();
  double Number();

  void Next();
  void SkipWhitespace();
  void Fail(const char* text);

  std::string_view text_;
  std::size_t position_ = 0;  // index of the character after `current_`
  int current_ = kEnd;        // the last character read, 0..255, or kEnd past the end of the text
  bool success_ = true;
  bool nestingExceeded_ = false;
  int32_t nesting_ = 0;
  std::string error_;

  static constexpr int kEnd = -1;
};

}  // namespace kelvora

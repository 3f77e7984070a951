#include "expr/field_text.h"

#include <charconv>
#include <cmath>

#include "expr/expression_evaluator.h"

namespace kelvora {
namespace {

// A double's exact decimal expansion ends within 1074 fractional digits, so more decimals
// only add zeros that the trimming removes again.
constexpr int32_t kMostUsefulDecimals = 1080;

}  // namespace

std::string FormatFieldValue(double value, int32_t decimals) {
  if (decimals < 0) decimals = 6;
  if (decimals > kMostUsefulDecimals) decimals = kMostUsefulDecimals;
  // to_chars is printf's "%.*f" without the locale: the application's locale may use ",".
  char buffer[2 + 309 + 1 + kMostUsefulDecimals + 8];
  const std::to_chars_result printed =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, printed.ptr);
  if (text.find('.') != std::string::npos) {
    std::size_t length = text.size();
    while (length > 1 && text[length - 1] == '0') --length;
    if (length > 1 && text[length - 1] == '.') --length;
    text.resize(length);
  }
  if (text == "-0") text = "0";
  return text;
}

FieldCommit CommitFieldText(std::string_view text, int32_t decimals) {
  const ExpressionResult result = ExpressionEvaluator().Evaluate(text);
  FieldCommit commit;
  if (!result.ok) {
    commit.error = result.error;
    return commit;
  }
  if (!std::isfinite(result.value)) {
    commit.error = kNotFinite;
    return commit;
  }
  commit.ok = true;
  commit.value = result.value;
  commit.text = FormatFieldValue(result.value, decimals);
  return commit;
}

std::string DecimalCommasAsPoints(std::string_view text) {
  std::string points(text);
  for (char& c : points) {
    if (c == ',') c = '.';
  }
  return points;
}

}  // namespace kelvora

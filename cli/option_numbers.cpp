#include "option_numbers.h"

#include <cmath>

#include "expr/expression_evaluator.h"
#include "expr/field_text.h"

namespace kelvora::cli {

std::optional<double> ReadOptionNumber(std::string_view text) {
  // A field takes a decimal comma as the point; the options that hold several numbers have
  // been split at their commas before.
  const ExpressionResult result = ExpressionEvaluator().Evaluate(DecimalCommasAsPoints(text));
  if (!result.ok || !std::isfinite(result.value)) return std::nullopt;
  return result.value;
}

std::optional<int64_t> ReadOptionWholeNumber(std::string_view text) {
  const std::optional<double> value = ReadOptionNumber(text);
  // 2^63 and beyond have no int64.
  if (!value || std::trunc(*value) != *value || !(std::fabs(*value) < 9.2233720368547758e18)) return std::nullopt;
  return static_cast<int64_t>(*value);
}

}  // namespace kelvora::cli

#include "option_numbers.h"

#include <cmath>

#include "expr/expression_evaluator.h"

namespace kelvora::cli {

std::optional<double> ReadOptionNumber(std::string_view text) {
  const ExpressionResult result = ExpressionEvaluator().Evaluate(text);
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

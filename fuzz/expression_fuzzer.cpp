// A numeric field's text on arbitrary bytes. The first byte is the field's decimals (as a
// signed byte, so the printf default of a negative count is reached too).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "expr/expression_evaluator.h"
#include "expr/field_text.h"

namespace {

void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

bool Same(const kelvora::ExpressionResult& a, const kelvora::ExpressionResult& b) {
  const bool sameValue =
      a.value == b.value ? std::signbit(a.value) == std::signbit(b.value) : std::isnan(a.value) && std::isnan(b.value);
  return a.ok == b.ok && sameValue && a.error == b.error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvora;
  if (size == 0) return 0;
  const int32_t decimals = static_cast<int8_t>(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const ExpressionResult result = ExpressionEvaluator().Evaluate(text);
  if (result.end > text.size()) Fail("parsing stopped past the end", text);
  if (!result.ok && result.value != 0.0) Fail("a failed evaluation has a value", text);

  // A leading "=" is skipped and changes nothing else.
  if (text.empty() || text[0] != '=') {
    const ExpressionResult prefixed = ExpressionEvaluator().Evaluate("=" + std::string(text));
    if (!Same(result, prefixed) || prefixed.end != result.end + 1) Fail("a leading = changes the result", text);
  }

  const FieldCommit commit = CommitFieldText(text, decimals);
  if (commit.ok != (result.ok && std::isfinite(result.value))) Fail("commit and evaluation disagree", text);
  if (!commit.ok) return 0;
  if (commit.text.empty() || commit.text.find_first_not_of("-0123456789.") != std::string::npos) {
    Fail("a shown text is not a plain number", text);
  }
  // The shown text is evaluated again when the field is left the next time: it must read
  // entirely, and only a value at the edge of the double range may then round to infinity.
  const ExpressionResult again = ExpressionEvaluator().Evaluate(commit.text);
  if (!again.ok || again.end != commit.text.size()) Fail("a shown text does not read back", text);
  if (!std::isfinite(again.value) && std::fabs(commit.value) < 1e308) Fail("a shown text reads back infinite", text);
  return 0;
}

#pragma once
// What a numeric field shows once the user leaves it: the value of the typed expression with a
// fixed number of decimals, trailing zeros dropped.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

// "%.*f" of value in the "C" locale (a negative count means 6, as printf takes it), then, if
// the text has a ".", its trailing "0"s and after them a trailing "." removed. A value that
// prints as minus zero shows as "0".
std::string FormatFieldValue(double value, int32_t decimals);

struct FieldCommit {
  bool ok = false;    // false: the field keeps the text as typed
  std::string text;   // the text to show instead, when ok
  double value = 0;   // the evaluated value, when ok
  std::string error;  // the evaluator's error text, or kNotFinite, when !ok
};

// A result that is infinite or not a number (1e400, 1e400-1e400) is refused: the printed
// "inf" would replace the user's expression with something no dialog reads as a number.
inline constexpr const char* kNotFinite = "not a finite number";

// Evaluates a field's text; on success gives the text FormatFieldValue shows for it.
FieldCommit CommitFieldText(std::string_view text, int32_t decimals);

// A field's text with every "," read as the decimal point. Fields show numbers with a point
// whatever the user's locale, and take the decimal comma a German user types ("0,32" is
// 0.32); the expressions have no other use for a comma. Applied to what the user typed
// before CommitFieldText or a field reader sees it.
std::string DecimalCommasAsPoints(std::string_view text);

}  // namespace kelvora

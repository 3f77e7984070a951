#pragma once
// Reading a settings dialog's fields back as numbers and testing their ranges, the way the
// toolkit's data exchange does: a plain number with blanks around it, then the range test.
// The texts are the messages the user sees when a value is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

inline constexpr const char* kEnterNumber = "Please enter a number.";
inline constexpr const char* kEnterInteger = "Please enter an integer.";

struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
};

struct IntegerRange {
  int32_t min = 0;
  int32_t max = 0;
};

// "%.6g" in the "C" locale: how a dialog shows a float it is given (six significant digits,
// no trailing zeros) and how a range message prints its bounds.
std::string FormatFieldFloat(double value);

// "Please enter a number between %1 and %2." with both bounds in FormatFieldFloat.
std::string NumberRangeMessage(const FloatRange& range);
// "Please enter an integer between %1 and %2."
std::string IntegerRangeMessage(const IntegerRange& range);

struct FloatReading {
  bool ok = false;
  float value = 0.0f;   // the number read, also when only the range test failed
  std::string message;  // why it was refused, when !ok
};

struct IntegerReading {
  bool ok = false;
  int32_t value = 0;
  std::string message;
};

// A float field: blanks, a decimal number (sign, digits, ".", exponent), blanks, and nothing
// else; the number taken as double, then stored as float. Refused with kEnterNumber when it
// is not such a number or not finite, then with NumberRangeMessage when the float lies
// outside `range`.
FloatReading ReadFloatField(std::string_view text, std::optional<FloatRange> range = std::nullopt);

// An integer field: blanks, an optional sign, decimal digits that fit 32 bits, blanks.
// Refused with kEnterInteger, then with IntegerRangeMessage.
IntegerReading ReadIntegerField(std::string_view text, std::optional<IntegerRange> range = std::nullopt);

}  // namespace kelvora

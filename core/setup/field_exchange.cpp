#include "setup/field_exchange.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace kelvora {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The number the field holds, or nothing. from_chars reads in the "C" locale whatever the
// user's locale says, but takes neither a leading "+" nor hexadecimal (which the field never
// offers anyway).
std::optional<double> ParseDecimal(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  // Out of the double range: a number that no field can hold.
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::string FormatFieldFloat(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string NumberRangeMessage(const FloatRange& range) {
  return "Please enter a number between " + FormatFieldFloat(range.min) + " and " + FormatFieldFloat(range.max) + ".";
}

std::string IntegerRangeMessage(const IntegerRange& range) {
  return "Please enter an integer between " + std::to_string(range.min) + " and " + std::to_string(range.max) + ".";
}

FloatReading ReadFloatField(std::string_view text, std::optional<FloatRange> range) {
  FloatReading reading;
  const std::optional<double> number = ParseDecimal(text);
  if (!number) {
    reading.message = kEnterNumber;
    return reading;
  }
  // Beyond the float range the field holds an infinity, which every range refuses.
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  reading.value = std::fabs(*number) > std::numeric_limits<float>::max() ? (*number > 0 ? kInfinity : -kInfinity)
                                                                         : static_cast<float>(*number);
  if (range && (reading.value < range->min || reading.value > range->max)) {
    reading.message = NumberRangeMessage(*range);
    return reading;
  }
  reading.ok = true;
  return reading;
}

IntegerReading ReadIntegerField(std::string_view text, std::optional<IntegerRange> range) {
  IntegerReading reading;
  text = TrimBlanks(text);
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    reading.message = kEnterInteger;
    return reading;
  }
  reading.value = value;
  if (range && (value < range->min || value > range->max)) {
    reading.message = IntegerRangeMessage(*range);
    return reading;
  }
  reading.ok = true;
  return reading;
}

}  // namespace kelvora

#include "sim/number_readers.h"

namespace kelvora {
namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

ReadNumber ReadDecimal(ByteStream& stream) {
  // The value is a float, as the machine's own reader keeps it, so the simulation lands on
  // the same steps as the machine; the integer part loses precision beyond 2^24, which
  // matters only for absurd inputs.
  float value = 0.0f;
  int32_t divisor = 0;
  bool negative = false;
  bool digitSeen = false;
  char c = 0;
  for (;;) {
    c = stream.Next();
    if (!digitSeen && (IsBlank(c) || c == '-')) {
      if (c == '-') negative = true;
      continue;
    }
    if (IsDigit(c)) {
      if (divisor == 0) {
        value = value * 10.0f + static_cast<float>(c - '0');
      } else if (divisor < 1000) {
        divisor *= 10;
        value = value * 10.0f + static_cast<float>(c - '0');
      }
      digitSeen = true;
      continue;
    }
    if (c == '.' && divisor == 0) {
      divisor = 1;
      continue;
    }
    break;
  }
  float result = divisor != 0 ? value / static_cast<float>(divisor) : value;
  return {negative ? -result : result, c};
}

ReadNumber ReadNcNumber(ByteStream& stream) {
  bool negative = false;
  char c = stream.Next();
  while (!IsDigit(c)) {
    if (c == '-') {
      negative = true;
    } else if (!IsBlank(c)) {
      break;
    }
    c = stream.Next();
  }
  // Digits are gathered exactly and converted once, so 12.5 and 0.1 read as the float
  // nearest to the written decimal.
  double integerPart = 0.0;
  while (IsDigit(c)) {
    integerPart = integerPart * 10.0 + (c - '0');
    c = stream.Next();
  }
  float value = 0.0f;
  if (c == '.') {
    int64_t mantissa = 0;
    double divisor = 1.0;
    c = stream.Next();
    while (IsDigit(c)) {
      if (divisor < 1e17) {
        mantissa = mantissa * 10 + (c - '0');
        divisor *= 10.0;
      }
      c = stream.Next();
    }
    value = static_cast<float>(integerPart + static_cast<double>(mantissa) / divisor);
  } else {
    value = static_cast<float>(integerPart * 0.001);
  }
  if (negative && value > 0.0f) value = -value;
  return {value, c};
}

ReadInteger ReadNcInteger(ByteStream& stream) {
  bool negative = false;
  char c = stream.Next();
  while (!IsDigit(c)) {
    if (c == '-') {
      negative = true;
    } else if (!IsBlank(c)) {
      break;
    }
    c = stream.Next();
  }
  int64_t value = 0;
  while (IsDigit(c)) {
    // Saturate instead of overflowing on absurdly long digit runs.
    if (value < 100000000000LL) value = value * 10 + (c - '0');
    c = stream.Next();
  }
  if (value > 2147483647LL) value = 2147483647LL;
  int32_t v = static_cast<int32_t>(value);
  return {negative ? -v : v, c};
}

}  // namespace kelvora

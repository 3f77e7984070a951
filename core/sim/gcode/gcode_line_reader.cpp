#include "sim/gcode/gcode_line_reader.h"

#include <cmath>

namespace kelvora::gcode {
namespace {

// Powers of ten that a double holds exactly, so that a number of up to 15 significant digits
// becomes the nearest double with one division.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double PowerOfTen(int32_t exponent) {
  if (exponent >= 0 && exponent <= 22) return kExactPowers[exponent];
  return std::pow(10.0, exponent);
}

}  // namespace

ProgramLine LineAt(const char* data, int32_t length, int32_t offset) {
  ProgramLine line;
  line.begin = offset;
  int32_t p = offset;
  while (p < length && data[p] != '\n' && data[p] != '\r') ++p;
  line.end = p;
  if (p < length && data[p] == '\r') ++p;
  if (p < length && data[p] == '\n' && (p == line.end || data[p - 1] == '\r')) ++p;
  line.next = p;
  return line;
}

bool ReadUnsignedNumber(LineCursor& cursor, double& value) {
  // Up to 19 significant digits are kept exactly; later ones only scale the value (before the
  // point) or are dropped (after it).
  uint64_t mantissa = 0;
  int32_t significant = 0;
  int32_t exponent = 0;
  bool digits = false;
  char c = cursor.Peek();
  while (IsDigit(c)) {
    digits = true;
    if (significant < 19) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (mantissa != 0) ++significant;
    } else {
      ++exponent;
    }
    cursor.Skip();
    c = cursor.Peek();
  }
  if (c == '.') {
    const char* point = cursor.position();
    cursor.Skip();
    c = cursor.Peek();
    while (IsDigit(c)) {
      digits = true;
      if (significant < 19) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        if (mantissa != 0) ++significant;
        --exponent;
      }
      cursor.Skip();
      c = cursor.Peek();
    }
    if (!digits) {
      cursor.MoveTo(point);
      return false;
    }
  }
  if (!digits) return false;
  const auto m = static_cast<double>(mantissa);
  value = exponent < 0 ? m / PowerOfTen(-exponent) : m * PowerOfTen(exponent);
  return true;
}

}  // namespace kelvora::gcode

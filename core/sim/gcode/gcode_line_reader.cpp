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

ProgramLine LineAt(const char* data, int32_t length, int32_t offset, bool returns) {
  ProgramLine line;
  line.begin = offset;
  const char* start = data + offset;
  const auto rest = static_cast<size_t>(length - offset);
  const auto* feed = static_cast<const char*>(std::memchr(start, '\n', rest));
  const char* stop = feed != nullptr ? feed : data + length;
  // A carriage return ends the line too, unless it is the first half of "\r\n".
  const auto* ret =
      returns ? static_cast<const char*>(std::memchr(start, '\r', static_cast<size_t>(stop - start))) : nullptr;
  if (ret != nullptr && ret + 1 != feed) {
    line.end = static_cast<int32_t>(ret - data);
    line.next = line.end + 1;
    return line;
  }
  line.end = static_cast<int32_t>((ret != nullptr ? ret : stop) - data);
  line.next = feed != nullptr ? static_cast<int32_t>(feed - data) + 1 : length;
  return line;
}

bool ReadUnsignedNumber(LineCursor& cursor, double& value) {
  // Up to 19 significant digits are kept exactly; later ones only scale the value (before the
  // point) or are dropped (after it).
  uint64_t mantissa = 0;
  int32_t significant = 0;
  int32_t exponent = 0;
  bool digits = false;
  bool point = false;
  cursor.Peek();
  const char* const start = cursor.position();
  for (;;) {
    // The digits themselves, read straight from the line; a blank or comment between them
    // is passed over below.
    const char* p = cursor.position();
    const char* const end = cursor.end();
    for (; p < end; ++p) {
      const char c = *p;
      if (IsDigit(c)) {
        digits = true;
        if (significant < 19) {
          mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
          if (mantissa != 0) ++significant;
          if (point) --exponent;
        } else if (!point) {
          ++exponent;
        }
      } else if (c == '.' && !point) {
        point = true;
      } else {
        break;
      }
    }
    cursor.MoveTo(p);
    if (p == end || (*p != ' ' && *p != '\t' && *p != '\r' && *p != '(')) break;
    const char next = cursor.Peek();
    if (!IsDigit(next) && (next != '.' || point)) break;
  }
  if (!digits) {
    cursor.MoveTo(start);
    return false;
  }
  const auto m = static_cast<double>(mantissa);
  value = exponent < 0 ? m / PowerOfTen(-exponent) : m * PowerOfTen(exponent);
  return true;
}

}  // namespace kelvora::gcode

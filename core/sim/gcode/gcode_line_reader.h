#pragma once
// Lines of a standard G-code program and the characters of one line as the language sees
// them. The loader has upper-cased the bytes; blanks count for nothing outside comments (so
// "G 1 X1 0" is "G1 X10"), a "( )" comment counts as a blank and ';' comments out the rest of
// the line.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kelvora::gcode {

// One line: bytes [begin, end) without its line end; `next` is where the following line starts.
struct ProgramLine {
  int32_t begin = 0;
  int32_t end = 0;
  int32_t next = 0;
};

// The line that starts at `offset` (0 <= offset < length). A line ends at '\n', at "\r\n", at a
// lone '\r' or at the end of the data. `returns` false promises that the data holds no '\r'.
ProgramLine LineAt(const char* data, int32_t length, int32_t offset, bool returns = true);

// Reads the significant characters of one line.
class LineCursor {
 public:
  LineCursor(const char* begin, const char* end) : p_(begin), end_(end) {}

  // The next significant character without taking it; 0 at the end of the line. A NUL byte in
  // the line also reads as 0, so callers that must tell the two apart ask AtEnd().
  char Peek() {
    while (p_ < end_) {
      const char c = *p_;
      if (c == ' ' || c == '\t' || c == '\r') {
        ++p_;
      } else if (c == '(') {
        SkipComment();
      } else if (c == ';') {
        p_ = end_;
      } else {
        return c;
      }
    }
    return 0;
  }
  // Takes the character Peek() returned.
  void Skip() {
    if (p_ < end_) ++p_;
  }
  bool AtEnd() {
    Peek();
    return p_ >= end_;
  }
  // A '(' without its ')' on the same line.
  bool unclosedComment() const { return unclosedComment_; }
  // The raw bytes from the current position, for the reader of "<name>" texts.
  const char* position() const { return p_; }
  const char* end() const { return end_; }
  void MoveTo(const char* p) { p_ = p; }

 private:
  void SkipComment() {
    const auto* close = static_cast<const char*>(std::memchr(p_, ')', static_cast<size_t>(end_ - p_)));
    if (close == nullptr) {
      unclosedComment_ = true;
      p_ = end_;
    } else {
      p_ = close + 1;
    }
  }

  const char* p_;
  const char* end_;
  bool unclosedComment_ = false;
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The digits of an unsigned decimal number as they are read, in one or more runs. Up to 19
// significant digits are kept exactly; later ones only scale the value (before the point) or
// are dropped (after it). Every reader of numbers goes through here, so that a number comes
// out as the same double whichever reader took it.
struct DecimalDigits {
  uint64_t mantissa = 0;
  int32_t significant = 0;
  int32_t exponent = 0;
  bool digits = false;
  bool point = false;

  // Takes digits and the number's one point from `p` on; returns where they stop.
  const char* Take(const char* p, const char* end) {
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
    return p;
  }
  // Take of a fresh number of at most 18 digits, the commonest, in two tight loops: the
  // same digits as Take. For a longer number it returns nullptr, having taken nothing.
  const char* TakeFew(const char* p, const char* end) {
    const char* q = p;
    uint64_t m = 0;
    while (q < end && IsDigit(*q)) m = m * 10 + static_cast<uint64_t>(*q++ - '0');
    const auto whole = q - p;
    bool dot = false;
    const char* fractionStart = q;
    if (q < end && *q == '.') {
      dot = true;
      fractionStart = ++q;
      while (q < end && IsDigit(*q)) m = m * 10 + static_cast<uint64_t>(*q++ - '0');
    }
    const auto fraction = q - fractionStart;
    if (whole + fraction > 18) return nullptr;
    mantissa = m;
    exponent = -static_cast<int32_t>(fraction);
    digits = whole + fraction > 0;
    point = dot;
    return q;
  }

  double Value() const {
    const auto m = static_cast<double>(mantissa);
    return exponent < 0 ? m / PowerOfTen(-exponent) : m * PowerOfTen(exponent);
  }
  // Powers of ten that a double holds exactly, so that a number of up to 15 significant
  // digits becomes the nearest double with one division.
  static double PowerOfTen(int32_t exponent) {
    static constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exponent >= 0 && exponent <= 22) return kExactPowers[exponent];
    return std::pow(10.0, exponent);
  }
};

// Reads an unsigned decimal number ("12", "12.5", ".5", "12."), blanks between its characters
// allowed. Returns false and takes nothing when no digit follows.
bool ReadUnsignedNumber(LineCursor& cursor, double& value);

}  // namespace kelvora::gcode

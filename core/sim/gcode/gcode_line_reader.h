#pragma once
// Lines of a standard G-code program and the characters of one line as the language sees
// them. The loader has upper-cased the bytes; blanks count for nothing outside comments (so
// "G 1 X1 0" is "G1 X10"), a "( )" comment counts as a blank and ';' comments out the rest of
// the line.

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

// Reads an unsigned decimal number ("12", "12.5", ".5", "12."), blanks between its characters
// allowed. Returns false and takes nothing when no digit follows.
bool ReadUnsignedNumber(LineCursor& cursor, double& value);

}  // namespace kelvora::gcode

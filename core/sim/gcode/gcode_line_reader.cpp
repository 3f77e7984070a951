#include "sim/gcode/gcode_line_reader.h"

namespace kelvora::gcode {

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
  DecimalDigits number;
  cursor.Peek();
  const char* const start = cursor.position();
  for (;;) {
    // The digits themselves, read straight from the line; a blank or comment between them
    // is passed over below.
    const char* const p = number.Take(cursor.position(), cursor.end());
    cursor.MoveTo(p);
    if (p == cursor.end() || (*p != ' ' && *p != '\t' && *p != '\r' && *p != '(')) break;
    const char next = cursor.Peek();
    if (!IsDigit(next) && (next != '.' || number.point)) break;
  }
  if (!number.digits) {
    cursor.MoveTo(start);
    return false;
  }
  value = number.Value();
  return true;
}

}  // namespace kelvora::gcode

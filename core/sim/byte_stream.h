#pragma once
// The one way every consumer reads a tool path: a cursor and a signed count of bytes left.
// Reading past the end yields 0 and changes nothing, so no reader can run off the buffer.

#include <cstdint>

namespace kelvora {

struct ByteStream {
  const char* cursor = nullptr;
  int32_t remaining = 0;

  ByteStream() = default;
  ByteStream(const char* data, int32_t length) : cursor(data), remaining(length) {}

  // Next byte as a signed char, or 0 when nothing remains.
  char Next() {
    if (remaining <= 0) return 0;
    --remaining;
    return *cursor++;
  }
  bool Exhausted() const { return remaining <= 0; }
};

}  // namespace kelvora

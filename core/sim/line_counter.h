#pragma once
// Line numbers of a tool-path file, for messages that send the user to a place in it. A line
// ends after a line feed, or after a carriage return that no line feed follows (files from
// old Macintosh tools); line 1 starts at byte 0.

#include <cstdint>

namespace kelvora {

// A place in the file: 1-based line, 0-based byte offset.
struct FilePlace {
  int32_t line = 1;
  int32_t offset = 0;
  bool operator==(const FilePlace&) const = default;
};

class LineCounter {
 public:
  // The bytes are borrowed and must outlive the counter.
  LineCounter(const char* data, int32_t size) : data_(data), size_(size < 0 ? 0 : size) {}

  // Line of the byte at `offset` (clamped into the file). Counting goes on from the last
  // question, so asking in increasing order costs one pass over the file in all.
  int32_t LineOf(int32_t offset);

  // The place of the last byte read when `bytesRead` bytes of the commands, which start at
  // `commandStart` in the file, had been read: the byte where a command that was just read
  // ends, which lies on the command's own line.
  FilePlace PlaceOfCommand(int32_t commandStart, int32_t bytesRead);

 private:
  bool EndsLine(int32_t i) const;

  const char* data_;
  int32_t size_;
  int32_t countedTo_ = 0;  // line ends before this offset are counted in line_
  int32_t line_ = 1;
};

}  // namespace kelvora

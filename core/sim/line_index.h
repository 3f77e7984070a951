#pragma once
// Where every line of a tool-path file starts, for showing the file's text beside the picture:
// the line of a byte in logarithmic time and the text of a line without copying it. Lines end
// as LineCounter counts them: after a line feed, or after a carriage return that no line feed
// follows. Built once per file, four bytes a line.

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvora {

class LineIndex {
 public:
  LineIndex() = default;
  // The bytes are borrowed and must outlive the index (or the next Build).
  void Build(const char* data, int32_t size);

  // Lines of the file; a file that ends with a line end has no empty line after it, an empty
  // file none at all.
  int32_t LineCount() const { return static_cast<int32_t>(starts_.size()); }
  // The 1-based line of the byte at `offset` (clamped into the file); 0 for an empty file.
  int32_t LineOf(int32_t offset) const;
  // The text of 1-based `line` without its line end; empty outside the file.
  std::string_view Line(int32_t line) const;

 private:
  const char* data_ = nullptr;
  int32_t size_ = 0;
  std::vector<int32_t> starts_;
};

}  // namespace kelvora

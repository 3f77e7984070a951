#include "sim/line_index.h"

#include <algorithm>

namespace kelvora {

void LineIndex::Build(const char* data, int32_t size) {
  data_ = data;
  size_ = std::max(size, 0);
  starts_.clear();
  if (size_ == 0) return;
  starts_.push_back(0);
  for (int32_t i = 0; i < size_; ++i) {
    const bool ends = data_[i] == '\n' || (data_[i] == '\r' && (i + 1 >= size_ || data_[i + 1] != '\n'));
    if (ends && i + 1 < size_) starts_.push_back(i + 1);
  }
}

int32_t LineIndex::LineOf(int32_t offset) const {
  if (starts_.empty()) return 0;
  offset = std::clamp(offset, 0, size_ - 1);
  return static_cast<int32_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
}

std::string_view LineIndex::Line(int32_t line) const {
  if (line < 1 || line > LineCount()) return {};
  const int32_t start = starts_[static_cast<size_t>(line) - 1];
  int32_t end = line < LineCount() ? starts_[static_cast<size_t>(line)] : size_;
  while (end > start && (data_[end - 1] == '\n' || data_[end - 1] == '\r')) --end;
  return {data_ + start, static_cast<size_t>(end - start)};
}

}  // namespace kelvora

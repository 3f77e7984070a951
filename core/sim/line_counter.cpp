#include "sim/line_counter.h"

#include <algorithm>

namespace kelvora {

bool LineCounter::EndsLine(int32_t i) const {
  if (data_[i] == '\n') return true;
  return data_[i] == '\r' && (i + 1 >= size_ || data_[i + 1] != '\n');
}

int32_t LineCounter::LineOf(int32_t offset) {
  offset = std::clamp(offset, 0, size_);
  if (offset < countedTo_) {
    countedTo_ = 0;
    line_ = 1;
  }
  for (; countedTo_ < offset; ++countedTo_) {
    if (EndsLine(countedTo_)) ++line_;
  }
  return line_;
}

FilePlace LineCounter::PlaceOfCommand(int32_t commandStart, int32_t bytesRead) {
  const int64_t last = static_cast<int64_t>(commandStart) + std::max(bytesRead, 1) - 1;
  const auto offset = static_cast<int32_t>(std::clamp<int64_t>(last, 0, std::max(size_ - 1, 0)));
  return {LineOf(offset), offset};
}

}  // namespace kelvora

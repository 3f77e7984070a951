#pragma once
// A 24-bit device-independent picture: rows bottom-up (row 0 is the lowest line), bytes
// blue, green, red, each row padded to a multiple of 4 bytes. The GUI wraps it in a QImage
// view without copying; the BMP file and the clipboard block take it as it is.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvora {

constexpr int32_t StrideForWidth(int32_t width) { return (width * 3 + 3) & ~3; }

struct PixelBuffer {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  std::vector<uint8_t> bytes;  // stride * height

  bool Empty() const { return bytes.empty(); }
  // Pixel of buffer row `row` (bottom-up), column `column`: blue, green, red.
  uint8_t* PixelAt(int32_t column, int32_t row) {
    return bytes.data() + static_cast<size_t>(row) * stride + static_cast<size_t>(column) * 3;
  }
  const uint8_t* PixelAt(int32_t column, int32_t row) const {
    return bytes.data() + static_cast<size_t>(row) * stride + static_cast<size_t>(column) * 3;
  }
};

}  // namespace kelvora

#include "render2d/image_buffer.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "sim/checked_size.h"

namespace kelvora {
bool CreateImageBuffer(PixelBuffer& buffer, ImageSize size) {
  ReleaseImageBuffer(buffer);
  if (size.width <= 0 || size.height <= 0) return false;
  // The stride itself and stride * height must stay inside int32: the header, the file size
  // and the clipboard block are 32-bit quantities.
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  int64_t stride = (static_cast<int64_t>(size.width) * 3 + 3) & ~int64_t{3};
  const std::optional<int64_t> bytes = CheckedProductAtMost({stride, size.height}, kLimit - 54);
  if (stride > kLimit || !bytes) return false;
  try {
    buffer.bytes.assign(static_cast<size_t>(*bytes), 255);
  } catch (const std::bad_alloc&) {
    ReleaseImageBuffer(buffer);
    return false;
  } catch (const std::length_error&) {
    ReleaseImageBuffer(buffer);
    return false;
  }
  buffer.width = size.width;
  buffer.height = size.height;
  buffer.stride = static_cast<int32_t>(stride);
  return true;
}

bool RecreateImageBuffer(PixelBuffer& buffer, ImageSize size) {
  ReleaseImageBuffer(buffer);
  return CreateImageBuffer(buffer, size);
}

void ClearImageBuffer(PixelBuffer& buffer) { std::fill(buffer.bytes.begin(), buffer.bytes.end(), uint8_t{255}); }

void ReleaseImageBuffer(PixelBuffer& buffer) {
  std::vector<uint8_t>().swap(buffer.bytes);
  buffer.width = 0;
  buffer.height = 0;
  buffer.stride = 0;
}

}  // namespace kelvora

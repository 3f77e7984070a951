#include "render3d/picture.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "sim/checked_size.h"

namespace kelvora {

namespace {

void ReleasePicture(PixelBuffer& picture) {
  std::vector<uint8_t>().swap(picture.bytes);
  picture.width = picture.height = picture.stride = 0;
}

}  // namespace

Result CreatePicture(PixelBuffer& picture, int32_t width, int32_t height) {
  ReleasePicture(picture);
  const Result failed = Result::Failure(kCouldNotDisplay3D);
  if (width <= 0 || height <= 0) return failed;
  // The BMP export and the clipboard block carry the pixel block and the file size as 32-bit
  // numbers, with a 54-byte header in front.
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  const int64_t stride = (int64_t{width} * 3 + 3) & ~int64_t{3};
  const std::optional<int64_t> bytes = CheckedProductAtMost({stride, height}, kLimit - 54);
  if (!bytes) return failed;
  try {
    picture.bytes.assign(static_cast<size_t>(*bytes), uint8_t{255});
  } catch (const std::bad_alloc&) {
    ReleasePicture(picture);
    return failed;
  } catch (const std::length_error&) {
    ReleasePicture(picture);
    return failed;
  }
  picture.width = width;
  picture.height = height;
  picture.stride = static_cast<int32_t>(stride);
  return Result::Success();
}

void ClearPicture(PixelBuffer& picture) { std::fill(picture.bytes.begin(), picture.bytes.end(), uint8_t{255}); }

}  // namespace kelvora

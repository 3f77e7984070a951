#include "doc/bmp_reader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "doc/bmp_export.h"

namespace kelvora {
namespace {

constexpr size_t kFileHeaderSize = 14;
// Texture pictures are small; this keeps a hostile header from asking for gigabytes.
constexpr int64_t kMaxSide = 32768;

uint32_t U32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

PixelBuffer DecodeBmp24(const unsigned char* data, size_t size) {
  if (size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M') return {};
  const unsigned char* info = data + kFileHeaderSize;
  const uint32_t pixelOffset = U32(data + 10);
  const uint32_t infoSize = U32(info);
  const auto width = static_cast<int32_t>(U32(info + 4));
  const auto rawHeight = static_cast<int32_t>(U32(info + 8));
  const uint16_t planes = U16(info + 12);
  const uint16_t bitCount = U16(info + 14);
  const uint32_t compression = U32(info + 16);
  if (infoSize < kInfoHeaderSize || planes != 1 || bitCount != 24 || compression != 0) return {};
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};

  const int32_t stride = StrideForWidth(width);
  const uint64_t needed = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  if (pixelOffset > size || size - pixelOffset < needed) return {};

  PixelBuffer picture;
  try {
    picture.bytes.resize(needed);
  } catch (const std::bad_alloc&) {
    return {};
  }
  picture.width = width;
  picture.height = static_cast<int32_t>(height);
  picture.stride = stride;
  const unsigned char* pixels = data + pixelOffset;
  for (int64_t row = 0; row < height; ++row) {
    const int64_t source = topDown ? height - 1 - row : row;
    std::memcpy(picture.bytes.data() + row * stride, pixels + source * stride, static_cast<size_t>(stride));
  }
  return picture;
}

PixelBuffer ReadBmp24File(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::vector<unsigned char> bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (file.bad()) return {};
  return DecodeBmp24(bytes.data(), bytes.size());
}

}  // namespace kelvora

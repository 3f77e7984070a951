#include "doc/bmp_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "doc/bmp_export.h"
#include "doc/picture_reader.h"

namespace kelvora {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;

uint32_t U32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// What the two headers declare, when they describe a picture this reader takes.
struct BmpLayout {
  int32_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  int32_t stride = 0;
  uint64_t pixelOffset = 0;
  uint64_t pixelBytes = 0;
  // The bytes of the file that the picture needs: headers and pixel rows.
  uint64_t FileBytes() const { return pixelOffset + pixelBytes; }
};

bool ReadLayout(const unsigned char* data, size_t size, BmpLayout& layout) {
  if (size < kHeadersSize || data[0] != 'B' || data[1] != 'M') return false;
  const unsigned char* info = data + kFileHeaderSize;
  const uint32_t infoSize = U32(info);
  const auto width = static_cast<int32_t>(U32(info + 4));
  const auto rawHeight = static_cast<int32_t>(U32(info + 8));
  if (infoSize < kInfoHeaderSize || U16(info + 12) != 1 || U16(info + 14) != 24 || U32(info + 16) != 0) return false;
  layout.topDown = rawHeight < 0;
  layout.height = layout.topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
  if (!PictureSizeAllowed(width, layout.height)) return false;
  layout.width = width;
  layout.stride = StrideForWidth(width);
  layout.pixelOffset = U32(data + 10);
  layout.pixelBytes = static_cast<uint64_t>(layout.stride) * static_cast<uint64_t>(layout.height);
  return true;
}

// Reads up to `size` bytes; fewer only at the end of the file or on a failure.
size_t ReadUpTo(int fd, unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, out + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace

PixelBuffer DecodeBmp24(const unsigned char* data, size_t size) {
  BmpLayout layout;
  if (!ReadLayout(data, size, layout) || layout.FileBytes() > size) return {};
  PixelBuffer picture;
  try {
    picture.bytes.resize(layout.pixelBytes);
  } catch (const std::bad_alloc&) {
    return {};
  }
  picture.width = layout.width;
  picture.height = static_cast<int32_t>(layout.height);
  picture.stride = layout.stride;
  const unsigned char* pixels = data + layout.pixelOffset;
  for (int64_t row = 0; row < layout.height; ++row) {
    const int64_t source = layout.topDown ? layout.height - 1 - row : row;
    std::memcpy(picture.bytes.data() + row * layout.stride, pixels + source * layout.stride,
                static_cast<size_t>(layout.stride));
  }
  return picture;
}

PixelBuffer ReadBmp24File(const std::string& path) {
  // Only as many bytes as the headers declare are read, so a device that never ends (or a
  // file far larger than its picture) costs no more than the picture itself; a folder reads
  // as nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  struct stat info {};
  PixelBuffer picture;
  if (::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode)) {
    unsigned char headers[kHeadersSize];
    BmpLayout layout;
    if (ReadUpTo(fd, headers, sizeof headers) == sizeof headers && ReadLayout(headers, sizeof headers, layout) &&
        layout.FileBytes() >= sizeof headers &&
        (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) >= layout.FileBytes())) {
      std::vector<unsigned char> bytes;
      try {
        bytes.resize(static_cast<size_t>(layout.FileBytes()));
      } catch (const std::bad_alloc&) {
        bytes.clear();
      }
      if (!bytes.empty()) {
        std::memcpy(bytes.data(), headers, sizeof headers);
        const size_t rest = bytes.size() - sizeof headers;
        if (ReadUpTo(fd, bytes.data() + sizeof headers, rest) == rest)
          picture = DecodeBmp24(bytes.data(), bytes.size());
      }
    }
  }
  ::close(fd);
  return picture;
}

}  // namespace kelvora

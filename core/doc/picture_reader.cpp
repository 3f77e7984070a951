#include "doc/picture_reader.h"

#include "doc/bmp_reader.h"

namespace kelvora {

bool PictureSizeAllowed(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0 || width > kMostPictureSide || height > kMostPictureSide) return false;
  return static_cast<uint64_t>(StrideForWidth(static_cast<int32_t>(width))) * static_cast<uint64_t>(height) <=
         kMostPicturePixelBytes;
}

PixelBuffer BmpPictureReader::Read(const std::string& path) const { return ReadBmp24File(path); }

}  // namespace kelvora

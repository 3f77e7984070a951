#pragma once
// Reading a texture picture from a file. The document and both front ends read through this
// seam: the core's own reader takes the 24-bit BMP files the renderers always took, the
// platform's adds every format its toolkit decodes. Whatever reads, the same size limits
// hold, so that a hostile header cannot ask for gigabytes.

#include <cstdint>
#include <string>

#include "sim/pixel_buffer.h"

namespace kelvora {

inline constexpr int64_t kMostPictureSide = 32768;
inline constexpr uint64_t kMostPicturePixelBytes = uint64_t{256} << 20;

// Both sides 1..kMostPictureSide, and the picture's 24-bit rows (each padded to four bytes)
// no more than kMostPicturePixelBytes.
bool PictureSizeAllowed(int64_t width, int64_t height);

class PictureReader {
 public:
  virtual ~PictureReader() = default;
  // The picture at `path` in the 24-bit, bottom-up form of the texel lookup; an empty buffer
  // when the file is missing, unreadable, not a picture this reader decodes, or too large.
  virtual PixelBuffer Read(const std::string& path) const = 0;
};

// Uncompressed 24-bit BMP files only (ReadBmp24File).
class BmpPictureReader final : public PictureReader {
 public:
  PixelBuffer Read(const std::string& path) const override;
};

}  // namespace kelvora

#pragma once
// Reads uncompressed 24-bit BMP files, the only kind of texture picture the renderers take.

#include <cstddef>
#include <string>

#include "sim/pixel_buffer.h"

namespace kelvora {

// Decodes a BMP file held in memory. Any other depth, a compressed or truncated file gives
// an empty buffer. Top-down files are turned bottom-up.
PixelBuffer DecodeBmp24(const unsigned char* data, size_t size);

// Reads and decodes the file at `path`; an empty buffer when it is missing or unreadable.
PixelBuffer ReadBmp24File(const std::string& path);

}  // namespace kelvora

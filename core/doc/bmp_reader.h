#pragma once
// Reads uncompressed 24-bit BMP files, the only kind of texture picture the renderers take.

#include <cstddef>
#include <string>

#include "sim/pixel_buffer.h"

namespace kelvora {

// Decodes a BMP file held in memory. Any other depth, a compressed or truncated file, sides
// above 32768 or more than 256 MiB of pixels give an empty buffer. Top-down files are turned
// bottom-up.
PixelBuffer DecodeBmp24(const unsigned char* data, size_t size);

// Reads and decodes the file at `path`, reading no more than its headers declare; an empty
// buffer when it is missing, a folder, unreadable or no such picture.
PixelBuffer ReadBmp24File(const std::string& path);

}  // namespace kelvora

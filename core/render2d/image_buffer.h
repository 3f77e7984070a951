#pragma once
// The 2D view's off-screen picture: creation at the size of the current orientation, filled
// white, and the 40-byte bitmap information header that describes it to the BMP file, the
// clipboard and the painter. A buffer that could not be created stays empty ("no image
// buffer"): painting then shows only the background and the renderers do nothing.

#include <array>
#include <cstdint>

#include "sim/pixel_buffer.h"
#include "render2d/view_geometry.h"

namespace kelvora {

inline constexpr int32_t kInfoHeaderSize = 40;

// Allocates a width x height buffer with every byte 255 and returns true. On failure (a
// size that is not positive, a pixel block larger than the int32 range, or no memory) the
// buffer is left empty with all sizes 0 and false is returned; no exception escapes.
bool CreateImageBuffer(PixelBuffer& buffer, ImageSize size);

// Releases the current pixels first (the buffer is replaced, never resized in place, so the
// old and the new block are not held at once), then creates it anew.
bool RecreateImageBuffer(PixelBuffer& buffer, ImageSize size);

// Sets every byte of an existing buffer to 255; does nothing without a buffer.
void ClearImageBuffer(PixelBuffer& buffer);

// Releases the pixels; the buffer is empty afterwards.
void ReleaseImageBuffer(PixelBuffer& buffer);

// The information header of a 24-bit bottom-up uncompressed picture of the buffer's width
// and height, little-endian: size 40, width, height, planes 1, 24 bits, the rest 0.
std::array<uint8_t, kInfoHeaderSize> InfoHeaderBytes(const PixelBuffer& buffer);

}  // namespace kelvora

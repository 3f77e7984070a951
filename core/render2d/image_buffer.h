#pragma once
// The 2D view's off-screen picture: creation at the size of the current orientation, filled
// white. A buffer that could not be created stays empty ("no image
// buffer"): painting then shows only the background and the renderers do nothing.

#include <cstdint>

#include "render2d/view_geometry.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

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

}  // namespace kelvora

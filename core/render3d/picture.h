#pragma once
// The 3D view's picture: a 24-bit bottom-up pixel buffer of the drawing size, white when new.
// A size that cannot be made into a picture is reported with the message the user sees.

#include <cstdint>

#include "sim/pixel_buffer.h"
#include "sim/result.h"

namespace kelvora {

// The message of a picture (or a drawing's buffers) that could not be created.
inline constexpr const char* kCouldNotDisplay3D = "Could not perform 3D display.";

// Replaces the picture by a white one of width x height (the old pixels are released first, so
// both are never held at once). Fails with "Could not perform 3D display.", leaving the
// picture empty, for a size that is not positive, a pixel block beyond the 32-bit sizes of the
// BMP and clipboard formats, or when the memory cannot be had.
Result CreatePicture(PixelBuffer& picture, int32_t width, int32_t height);

// Sets every byte to 255 (white); does nothing to an empty picture.
void ClearPicture(PixelBuffer& picture);

}  // namespace kelvora

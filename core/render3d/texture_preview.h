#pragma once
// The preview of the "Texture Setup" dialog: the texture picture squeezed into a square by a
// cheap box filter (the aspect ratio is not kept), then turned and mirrored as the texture
// flags would turn it. The pictures are 24-bit, rows bottom-up; the arithmetic counts rows
// from the top.

#include <cstdint>

#include "sim/pixel_buffer.h"

namespace kelvora {

// A white square picture of `side` pixels.
PixelBuffer WhiteSquare(int32_t side);

// Resamples `source` (W x V pixels) into `square` (a x a, already allocated): destination
// row y (from the top) averages the source rows from MulDiv(y, V, a), as many as
// MulDiv(y + 1, V, a) minus that start, made 1 when it is 0 and 2 when it is larger; the
// columns likewise with W. Each of red, green and blue is the truncated mean of those one to
// four pixels. A sample past the picture's last row or column (pictures smaller than the
// square) takes that last row or column. An unusable source leaves the square as it is.
void ResampleTexturePreview(const PixelBuffer& source, PixelBuffer& square);

// Copies `square` into `oriented` (same size, already allocated) turned by `rotationCode`
// (0 none, 1 90 degrees clockwise, 2 180 degrees, 3 90 degrees counterclockwise) and, with
// `mirror`, mirrored left to right before the turn.
void OrientTexturePreview(const PixelBuffer& square, int32_t rotationCode, bool mirror, PixelBuffer& oriented);

}  // namespace kelvora

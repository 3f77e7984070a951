#pragma once
// What of the 2D view's picture is printed: the whole relief picture, or in the plan view the
// display region (the effective range, else every cell but the last column and the first row).
// The layout is given the same size that prints, so the Printing Layout preview shows the page
// exactly as it comes out.

#include <cstdint>

#include "doc/document_data.h"
#include "sim/int_rect.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// The rectangle of the picture to print in top-down image coordinates (right and bottom
// exclusive), inside the picture; empty when there is no picture.
IntRect PrintSourceRect(const DocumentData& document, int32_t orientation, const PixelBuffer& picture);

}  // namespace kelvora

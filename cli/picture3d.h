#pragma once
// The 3D view's picture without a window: a fresh view's camera (or the one the options give)
// over the document as it stands, drawn with the confirmation drawing --view names.

#include <string>

#include "options.h"
#include "sim/pixel_buffer.h"
#include "sim/shown_block.h"

namespace kelvora::cli {

// Draws into `picture` (made anew at the --size, 640 x 480 by default). False with the
// message when the picture cannot be made ("Could not perform 3D display.") or a drawing's
// buffers cannot be had. Detail rendering shows its progress on a terminal.
bool Render3DPicture(const PictureOptions& options, const ShownBlock& block, PixelBuffer& picture,
                     std::string& message);

}  // namespace kelvora::cli

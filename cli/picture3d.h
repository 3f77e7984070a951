#pragma once
// The 3D view's picture without a window: a fresh view's camera (or the one the options give)
// over the document as it stands, drawn with the confirmation drawing --view names.

#include <string>

#include "options.h"
#include "session/cutting_session.h"
#include "sim/deviation_map.h"
#include "sim/pixel_buffer.h"

namespace kelvora::cli {

// Draws into `picture` (made anew at the --size, 640 x 480 by default). False with the
// message when the picture cannot be made ("Could not perform 3D display.") or a drawing's
// buffers cannot be had. Detail rendering shows its progress on a terminal; the realistic
// rendering draws the tool where the session left it.
// `deviation`, when given, colours the realistic picture's surface (compare --view realistic).
bool Render3DPicture(const PictureOptions& options, const CuttingSession& session, PixelBuffer& picture,
                     std::string& message, const DeviationMap* deviation = nullptr);

}  // namespace kelvora::cli

#pragma once
// Region update renderers: after a cutting move, repaint only the cells around the move with
// exactly the pixels of the full redraw. One renderer per relief orientation 0..3 and one for
// the plan view (orientations 4..7). The relief renderers rebuild the column horizon from the
// rows in front of the region, repaint the region and the H rows behind it (H the top height
// in dots, rounded), and paint white above the last cell of each image column they reach.

#include <cstdint>

#include "render2d/shaded_image.h"
#include "render2d/shading_ramp.h"
#include "sim/int_rect.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// Repaints the cell rectangle `cells` (left/top inclusive, right/bottom exclusive; clamped to
// 1..matX-1 and 1..matY-1) for the orientation of `inputs`. `ramp` gives the plain-mode
// colours of sloped cells; `scratch` holds matX + matY ints and serves as the relief horizon.
// Writes nothing when the buffer does not exist or does not have the orientation's size.
void RenderCellRegion(const RenderInputs& inputs, PixelBuffer& buffer, const IntRect& cells, const ShadingRamp& ramp,
                      int32_t* scratch);

}  // namespace kelvora

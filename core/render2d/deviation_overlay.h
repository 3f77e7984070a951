#pragma once
// The deviation map over the plan view: every cell of a plan-view picture (one pixel per
// cell) painted in the colour of its deviation, the colours of the deviation picture's legend
// (within the tolerance green, material left blue, gouges red), and the deepest gouge's cell
// marked with a ring, black outside and white inside, so that it shows on any colour.

#include <cstdint>

#include "sim/deviation_map.h"
#include "sim/pixel_buffer.h"
#include "sim/workpiece.h"

namespace kelvora {

// The ring around the deepest gouge: its squares' half-sides in pixels (the cell itself
// keeps its colour).
inline constexpr int32_t kWorstGougeRingInner = 3;
inline constexpr int32_t kWorstGougeRingOuter = 4;

// Paints the map over `picture`. Nothing happens unless `picture` is a plan picture of the
// grid and the map was made for a grid of the same size.
void DrawDeviationOverlay(PixelBuffer& picture, const Workpiece& workpiece, const DeviationMap& map);

}  // namespace kelvora

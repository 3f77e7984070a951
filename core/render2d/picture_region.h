#pragma once
// Where a move reported by a run lands on the 2D view's picture: the image rectangle to
// repaint and the tool marker, for each of the view's orientations (0..3 relief views from
// the four sides, 4 and above the plan view).

#include <cstdint>

#include "sim/int_rect.h"
#include "sim/run_listener.h"
#include "sim/workpiece.h"

namespace kelvora {

struct PictureRegion {
  IntRect window;       // image coordinates, clamped to the relief picture for orientations 0..3
  int32_t markerX = 0;  // tool marker position, already moved up-left by the half-width
  int32_t markerY = 0;
};

// `change` must not be off the grid.
PictureRegion MapMoveToPicture(const MoveChange& change, const Workpiece& grid, int32_t orientation);

}  // namespace kelvora

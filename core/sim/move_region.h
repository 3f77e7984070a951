#pragma once
// The picture region a move touched: the cells to re-render, the window rectangle to
// repaint and where the tool marker goes. Pure arithmetic on the grid and the 2D view's
// orientation (0..3 relief views from the four sides, 4 and above the plan view).

#include <cstdint>

#include "sim/region_repainter.h"

namespace kelvora {

struct MoveRegionInput {
  int32_t previousX = 0;  // steps, relative to the grid corner
  int32_t previousY = 0;
  int32_t newX = 0;
  int32_t newY = 0;
  int32_t newZ = 0;       // steps above the workpiece bottom
  int32_t halfWidth = 0;  // footprint half-width R in cells
  int32_t zoom = 1;
  int32_t scale = 4;
  int32_t matX = 0;
  int32_t matY = 0;
  int32_t matZ = 0;
  int32_t orientation = 4;
};

struct WindowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const WindowRect&) const = default;
};

struct MoveRegion {
  // True when the widened cell rectangle lies wholly off the grid: nothing to render or
  // repaint, and the tool marker is parked. Every other field is then zero.
  bool empty = true;
  CellRect cells;       // left L, top T, right Rt, bottom B, widened by R + 1, not clamped
  WindowRect window;    // image coordinates, clamped to the relief picture for orientations 0..3
  int32_t markerX = 0;  // tool marker position, already moved up-left by R
  int32_t markerY = 0;
};

// Computes the region of a move from (previousX, previousY) to (newX, newY, newZ). Values
// far outside the grid saturate instead of overflowing.
MoveRegion ComputeMoveRegion(const MoveRegionInput& input);

}  // namespace kelvora

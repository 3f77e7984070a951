#pragma once
// The cells a move touched, for the views that listen to a run: the move's cell rectangle
// widened by the footprint and the tool tip's cell. Pure arithmetic on the grid.

#include <cstdint>

#include "sim/run_listener.h"

namespace kelvora {

struct MoveCellsInput {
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
};

// The change of a move from (previousX, previousY) to (newX, newY, newZ); cellsChanged is
// left false for the caller. Values far outside the grid saturate instead of overflowing.
MoveChange ComputeMoveCells(const MoveCellsInput& input);

// A step position in cells: v * zoom / scale to the nearest whole number, halves away from
// zero, in 64 bits so that a large zoom cannot wrap.
int64_t StepsToCells(int64_t v, int32_t zoom, int32_t scale);

}  // namespace kelvora

#pragma once
// Seam from a cutting run to whatever shows the workpiece while it is cut (the 2D view's
// picture and the 3D view). The run reports in cells of the grid only; each listener maps
// a move onto its own picture.

#include <cstdint>

#include "sim/int_rect.h"
#include "sim/surface_look.h"
#include "sim/workpiece.h"

namespace kelvora {

// What one move changed. Reported after every move of an animated run.
struct MoveChange {
  // True when the widened cell rectangle lies wholly off the grid: nothing to repaint, the
  // tool is out of sight. The other fields are then zero.
  bool offGrid = true;
  // Cells the move may have lowered, widened by the footprint half-width + 1 on every side
  // and not clamped to the grid (left/top inclusive, right/bottom exclusive once clamped).
  IntRect cells;
  // Tool tip at the end of the move: column and row of its cell, and its height relative to
  // the top surface in dots (negative below it). 64 bits: a large zoom can push these past
  // int32 for positions far outside the grid.
  int64_t toolColumn = 0;
  int64_t toolRow = 0;
  int64_t toolHeight = 0;
  int32_t halfWidth = 0;      // footprint half-width R in cells
  bool cellsChanged = false;  // the move lowered at least one cell
  float seconds = 0.0f;       // the run's machine time t when the move has ended
};

class RunListener {
 public:
  virtual ~RunListener() = default;
  // Before the first move: the grid about to be cut and how its surface looks.
  virtual void RunStarting(const Workpiece& workpiece, const SurfaceLook& look) = 0;
  virtual void MoveDone(const MoveChange& change) = 0;
  // After the run, also after a stop. `animated`: every move was reported; otherwise none
  // was and the listener's picture is out of date.
  virtual void RunFinished(bool animated) = 0;
};

}  // namespace kelvora

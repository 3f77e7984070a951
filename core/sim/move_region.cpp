#include "sim/move_region.h"

#include <algorithm>
#include <limits>

#include "sim/units.h"

namespace kelvora {

int64_t StepsToCells(int64_t v, int32_t zoom, int32_t scale) {
  if (scale < 1) scale = 1;
  const int64_t magnitude = v < 0 ? -v : v;
  const int64_t cells = (2 * magnitude * zoom + scale) / (2 * static_cast<int64_t>(scale));
  return v < 0 ? -cells : cells;
}

MoveChange ComputeMoveCells(const MoveCellsInput& in) {
  MoveChange change;
  const int32_t zoom = in.zoom;
  const int32_t scale = in.scale > 0 ? in.scale : 1;
  const int64_t margin = static_cast<int64_t>(in.halfWidth) + 1;

  const int64_t left = StepsToCells(std::min(in.previousX, in.newX), zoom, scale) - margin;
  const int64_t right = StepsToCells(std::max(in.previousX, in.newX), zoom, scale) + margin;
  const int64_t top = StepsToCells(std::min(in.previousY, in.newY), zoom, scale) - margin;
  const int64_t bottom = StepsToCells(std::max(in.previousY, in.newY), zoom, scale) + margin;
  if (right < 1 || left >= in.matX || bottom < 1 || top >= in.matY) return change;

  change.offGrid = false;
  change.cells = {SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(right), SaturateToInt32(bottom)};
  change.toolColumn = StepsToCells(in.newX, zoom, scale);
  change.toolRow = StepsToCells(in.newY, zoom, scale);
  // Below the bottom the tool is drawn at the bottom.
  change.toolHeight = in.newZ < 0 ? StepsToCells(-static_cast<int64_t>(in.matZ), zoom, scale)
                                  : StepsToCells(static_cast<int64_t>(in.newZ) - in.matZ, zoom, scale);
  change.halfWidth = in.halfWidth;
  return change;
}

}  // namespace kelvora

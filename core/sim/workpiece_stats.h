#pragma once
// Figures of a height field for reports: material volume and the deepest point.

#include <cstdint>

#include "sim/workpiece.h"

namespace kelvora {

struct WorkpieceStats {
  double volumeMm3 = 0.0;       // material above the bottom (cut-through cells count as 0)
  double minHeightMm = 0.0;     // lowest cell relative to the uncut top (0 or negative)
  int64_t cutThroughCells = 0;  // cells below the bottom
};

// Length of one dot in mm: scale / (zoom * stepsPerMm).
double DotSizeMm(const Workpiece& workpiece, int32_t stepsPerMm);

WorkpieceStats MeasureWorkpiece(const Workpiece& workpiece, int32_t stepsPerMm);

}  // namespace kelvora

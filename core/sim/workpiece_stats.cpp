#include "sim/workpiece_stats.h"

#include <algorithm>

namespace kelvora {

double DotSizeMm(const Workpiece& workpiece, int32_t stepsPerMm) {
  return static_cast<double>(workpiece.scale) / (static_cast<double>(workpiece.zoom) * stepsPerMm);
}

WorkpieceStats MeasureWorkpiece(const Workpiece& workpiece, int32_t stepsPerMm) {
  WorkpieceStats stats;
  if (workpiece.heights.empty() || stepsPerMm <= 0) return stats;
  double sum = 0.0;
  float lowest = workpiece.heights.front();
  for (float h : workpiece.heights) {
    if (h > 0.0f) sum += h;
    if (h < 0.0f) ++stats.cutThroughCells;
    lowest = std::min(lowest, h);
  }
  const double dot = DotSizeMm(workpiece, stepsPerMm);
  stats.volumeMm3 = sum * dot * dot * dot;
  stats.minHeightMm = (static_cast<double>(lowest) - workpiece.TopHeight()) * dot;
  return stats;
}

}  // namespace kelvora

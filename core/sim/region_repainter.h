#pragma once
// Seam from a cutting run to the picture: re-render the cells of a move region.

#include <cstdint>

#include "sim/shading_ramp.h"

namespace kelvora {

// Cell rectangle of a move region: left/top inclusive, right/bottom exclusive after clamping.
struct CellRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const CellRect&) const = default;
};

class RegionRepainter {
 public:
  virtual ~RegionRepainter() = default;
  // ramp: the run's shading colour ramp; scratch: matX + matY ints owned by the run.
  virtual void RenderRegion(const CellRect& cells, const ShadingRamp& ramp, int32_t* scratch) = 0;
};

}  // namespace kelvora

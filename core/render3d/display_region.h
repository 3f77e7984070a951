#pragma once
// The rectangle of cells the 3D view shows and the two numbers derived from it once per
// workpiece: the base height (the level the camera turns about) and the perspective distance.

#include <array>
#include <cstdint>

#include "sim/workpiece.h"

namespace kelvora {

// Columns x0..x1-1 and rows y0..y1-1 of the height field.
struct DisplayRegion {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;

  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  int32_t CentreX() const { return (x0 + x1) / 2; }
  int32_t CentreY() const { return (y0 + y1) / 2; }
  bool operator==(const DisplayRegion&) const = default;
};

// The region without an effective range: columns 0..matX-2, rows 1..matY-1.
DisplayRegion DefaultDisplayRegion(int32_t matX, int32_t matY);

// An effective range (left, top, right, bottom in plan-view image rows, y downward,
// half-open) turned into cells: rows matY-bottom .. matY-top-1. An inverted range stays
// inverted and is then an empty region.
DisplayRegion EffectiveRangeRegion(int32_t matY, const std::array<int32_t, 4>& range);

// The region limited to the grid 0..matX, 0..matY, so that no cell outside is ever read.
DisplayRegion ClampRegionToGrid(const DisplayRegion& region, int32_t matX, int32_t matY);

// Half of the largest whole height (truncated, at least 0) of the region's cells, truncated.
// The view computes it when it is first shown and when the workpiece changed, not per drawing.
int32_t BaseHeight(const Workpiece& workpiece, const DisplayRegion& region);

// Viewer distance in cells: 8 * the larger side of the region when an effective range is on,
// else 8 * the larger side of the grid; held to the int32 range.
int32_t PerspectiveDistance(int32_t matX, int32_t matY, bool effectiveRangeOn, const DisplayRegion& region);

}  // namespace kelvora

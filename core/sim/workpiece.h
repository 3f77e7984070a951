#pragma once
// The workpiece: a height field of matX x matY cells, row-major (cell (x, y) is element
// x + y * matX), each holding the remaining material height in dots above the bottom.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "sim/units.h"

namespace kelvora {

// The largest zoom the cell arithmetic accepts: 2 * position * zoom of any int32 position
// stays within 64 bits.
inline constexpr int32_t kMaxZoom = 1 << 24;

struct Workpiece {
  int32_t scale = 4;  // machine steps per dot at zoom 1
  int32_t zoom = 1;   // partial-zoom factor
  int32_t zoomOffsetX = 0;
  int32_t zoomOffsetY = 0;
  int32_t matX = 0;            // grid width in cells, even
  int32_t matY = 0;            // grid depth in cells, even
  int32_t matZ = 0;            // thickness in machine steps
  std::vector<float> heights;  // empty only after a failed allocation

  bool HasHeights() const { return !heights.empty(); }
  float TopHeight() const { return TopHeightDots(matZ, zoom, scale); }
  float& At(int32_t x, int32_t y) { return heights[static_cast<size_t>(x) + static_cast<size_t>(y) * matX]; }
  float At(int32_t x, int32_t y) const { return heights[static_cast<size_t>(x) + static_cast<size_t>(y) * matX]; }
};

// "Original Reduced Scale": zoom 1 and no offsets.
inline void ResetZoom(Workpiece& workpiece) {
  workpiece.zoom = 1;
  workpiece.zoomOffsetX = 0;
  workpiece.zoomOffsetY = 0;
}

// Commit of "Partial Zoom": moves the zoom offsets to the region whose lower-left corner in
// plan-view image coordinates is (left, bottom) and doubles zoom. Returns false, changing
// nothing, when doubling would overflow zoom. The caller then updates the geometry, discards
// the snapshot and redoes the cutting.
inline bool ZoomIntoRegion(Workpiece& workpiece, int32_t left, int32_t bottom) {
  if (workpiece.zoom > std::numeric_limits<int32_t>::max() / 2) return false;
  // Saturating: a configuration file may hold offsets anywhere in the int32 range.
  workpiece.zoomOffsetX =
      SaturateToInt32(int64_t{workpiece.zoomOffsetX} + MulDiv(left, workpiece.scale, workpiece.zoom));
  workpiece.zoomOffsetY =
      SaturateToInt32(int64_t{workpiece.zoomOffsetY} +
                      MulDiv(static_cast<int64_t>(workpiece.matY) - bottom, workpiece.scale, workpiece.zoom));
  workpiece.zoom = 2 * workpiece.zoom;
  return true;
}

}  // namespace kelvora

#include "render3d/display_region.h"

#include <algorithm>
#include <limits>

#include "sim/units.h"

namespace kelvora {

DisplayRegion DefaultDisplayRegion(int32_t matX, int32_t matY) { return {0, 1, matX - 1, matY}; }

DisplayRegion EffectiveRangeRegion(int32_t matY, const std::array<int32_t, 4>& range) {
  return {range[0], matY - range[3], range[2], matY - range[1]};
}

DisplayRegion ClampRegionToGrid(const DisplayRegion& region, int32_t matX, int32_t matY) {
  const int32_t mx = std::max(matX, 0);
  const int32_t my = std::max(matY, 0);
  return {std::clamp(region.x0, 0, mx), std::clamp(region.y0, 0, my), std::clamp(region.x1, 0, mx),
          std::clamp(region.y1, 0, my)};
}

int32_t BaseHeight(const Workpiece& workpiece, const DisplayRegion& region) {
  const DisplayRegion r = ClampRegionToGrid(region, workpiece.matX, workpiece.matY);
  if (!workpiece.HasHeights() || r.Empty()) return 0;
  int32_t highest = 0;
  for (int32_t y = r.y0; y < r.y1; ++y) {
    for (int32_t x = r.x0; x < r.x1; ++x) highest = std::max(highest, TruncToInt32(workpiece.At(x, y)));
  }
  return highest / 2;
}

int32_t PerspectiveDistance(int32_t matX, int32_t matY, bool effectiveRangeOn, const DisplayRegion& region) {
  const int64_t side = effectiveRangeOn
                           ? std::max<int64_t>(int64_t{region.x1} - region.x0, int64_t{region.y1} - region.y0)
                           : std::max(matX, matY);
  return static_cast<int32_t>(
      std::clamp<int64_t>(8 * side, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace kelvora

#include "render2d/picture_region.h"

#include <algorithm>
#include <limits>

#include "sim/units.h"

namespace kelvora {

PictureRegion MapMoveToPicture(const MoveChange& change, const Workpiece& grid, int32_t orientation) {
  const int64_t matX = grid.matX;
  const int64_t matY = grid.matY;
  // The widened cell rectangle (left, top, right, bottom) and the tool tip's cell and height.
  const int64_t L = change.cells.left;
  const int64_t T = change.cells.top;
  const int64_t Rt = change.cells.right;
  const int64_t B = change.cells.bottom;
  const int64_t column = change.toolColumn;
  const int64_t row = change.toolRow;
  const int64_t height = change.toolHeight;
  // Rounded top height in dots: how far a relief column rises above its base row.
  const auto H = static_cast<int64_t>(TopHeightDots(grid.matZ, grid.zoom, grid.scale) + 0.5f);

  int64_t markerX = 0, markerY = 0, left = 0, top = 0, right = 0, bottom = 0;
  switch (orientation) {
    case 0:
      markerX = column + row;
      markerY = (column - row) / 2 + matY / 2 - height;
      left = T + L;
      top = 1;
      right = B + Rt;
      bottom = (Rt - T) / 2 + H + matY / 2;
      break;
    case 1:
      markerX = row + matX - column;
      markerY = (column + row) / 2 - height;
      left = matX + T - Rt;
      top = 1;
      right = matX + B - L;
      bottom = H + (Rt + B) / 2;
      break;
    case 2:
      markerX = matY + matX - row - column;
      markerY = (row - column) / 2 + matX / 2 - height;
      left = matY + matX - B - Rt;
      top = 1;
      right = matY + matX - T - L;
      bottom = (B - L) / 2 + H + matX / 2;
      break;
    case 3:
      markerX = matY + column - row;
      markerY = (matY + matX) / 2 - (column + row) / 2 - height;
      left = matY + L - B;
      top = 1;
      right = matY + Rt - T;
      bottom = (matY + matX) / 2 + H - (L + T) / 2;
      break;
    default:
      markerX = column;
      markerY = matY - row;
      left = L;
      top = matY - B;
      right = Rt;
      bottom = matY - T;
      break;
  }
  if (orientation >= 0 && orientation <= 3) {
    left = std::max<int64_t>(left, 1);
    top = std::max<int64_t>(top, 1);
    right = std::min<int64_t>(right, matX + matY - 1);
    bottom = std::min<int64_t>(bottom, H + (matX + matY + 1) / 2 - 1);
  }
  PictureRegion region;
  region.window = {SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(right), SaturateToInt32(bottom)};
  region.markerX = SaturateToInt32(markerX - change.halfWidth);
  region.markerY = SaturateToInt32(markerY - change.halfWidth);
  return region;
}

}  // namespace kelvora

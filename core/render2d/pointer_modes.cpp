#include "render2d/pointer_modes.h"

#include <algorithm>

namespace kelvora {

ImagePoint ClampToGrid(ImagePoint point, int32_t matX, int32_t matY) {
  point.x = std::clamp(point.x, 0, std::max(matX - 1, 0));
  point.y = std::clamp(point.y, 0, std::max(matY - 1, 0));
  return point;
}

ImagePoint ConstrainZoomAnchor(ImagePoint point, const ZoomRectangle& rectangle, int32_t matX, int32_t matY) {
  const int64_t width = int64_t{rectangle.right} - rectangle.left;
  const int64_t height = int64_t{rectangle.bottom} - rectangle.top;
  if (point.x < 0) point.x = 0;
  if (point.x >= matX - width) point.x = matX / 2 - 1;
  if (point.y < height) point.y = static_cast<int32_t>(height);
  if (point.y > matY - 1) point.y = matY - 1;
  return point;
}

ZoomRectangle PlaceZoomRectangle(int32_t matX, int32_t matY, const VisibleArea& visible) {
  ZoomRectangle rectangle = StartZoomRectangle(matX, matY, visible.right - visible.left, visible.bottom - visible.top);
  if (rectangle.left < visible.left) {
    const int32_t shift = visible.left - rectangle.left;
    rectangle.left += shift;
    rectangle.right += shift;
  }
  if (rectangle.bottom >= visible.bottom) {
    const int32_t shift = rectangle.bottom - (visible.bottom - 1);
    rectangle.top -= shift;
    rectangle.bottom -= shift;
  }
  return rectangle;
}

ImagePoint NudgePoint(ImagePoint point, int32_t dx, int32_t dy, bool shift) {
  const int32_t distance = shift ? 10 : 1;
  return {point.x + dx * distance, point.y + dy * distance};
}

}  // namespace kelvora

#include "render2d/view_geometry.h"

#include <algorithm>
#include <limits>

#include "sim/units.h"

namespace kelvora {
namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// The position a scroll bar keeps after its range changed: clamped into the new range.
int32_t ClampScroll(int32_t position, int32_t total, int32_t client) {
  int32_t maximum = std::max(0, total - client);
  return std::clamp(position, 0, maximum);
}

}  // namespace

int32_t TopHeightPixels(const Workpiece& workpiece) {
  float rounded = workpiece.TopHeight() + 0.5f;
  // Out of range float-to-int conversion is undefined; large values saturate.
  if (!(rounded < 2147483648.0f)) return rounded > 0.0f ? kInt32Max : 0;
  if (rounded <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

ImageSize ImageSizeForOrientation(int32_t orientation, const Workpiece& workpiece) {
  if (IsPlanView(orientation)) return {workpiece.matX, workpiece.matY};
  int64_t across = static_cast<int64_t>(workpiece.matX) + workpiece.matY;
  int64_t height = static_cast<int64_t>(TopHeightPixels(workpiece)) + (across + 1) / 2;
  return {SaturateToInt32(across), SaturateToInt32(height)};
}

DotFraction DotSizeFraction(int32_t scale, int32_t zoom, int32_t resolution) {
  int64_t n = scale;
  int64_t m = static_cast<int64_t>(zoom) * resolution * 10 / 254;
  int64_t c = n;
  int64_t b = m;
  while (b != 0) {
    int64_t r = c % b;
    c = b;
    b = r;
  }
  if (c == 0) return {SaturateToInt32(n), SaturateToInt32(m)};
  return {SaturateToInt32(n / c), SaturateToInt32(m / c)};
}

float StepsOfCellX(const Workpiece& workpiece, int32_t x) {
  return static_cast<float>(workpiece.scale) * static_cast<float>(x) / static_cast<float>(workpiece.zoom) +
         static_cast<float>(workpiece.zoomOffsetX);
}

float StepsOfCellY(const Workpiece& workpiece, int32_t y) {
  return static_cast<float>(workpiece.scale) * static_cast<float>(y) / static_cast<float>(workpiece.zoom) +
         static_cast<float>(workpiece.zoomOffsetY);
}

float StepsOfHeight(const Workpiece& workpiece, float height) {
  return static_cast<float>(workpiece.scale) * height / static_cast<float>(workpiece.zoom) -
         static_cast<float>(workpiece.matZ);
}

ZoomRectangle StartZoomRectangle(int32_t matX, int32_t matY, int32_t clientWidth, int32_t clientHeight) {
  ZoomRectangle rectangle{0, matY / 2, matX / 2, matY};
  if (clientHeight < rectangle.bottom - rectangle.top) rectangle.top = matY - clientHeight + 2;
  if (clientWidth < rectangle.right - rectangle.left) rectangle.right = clientWidth - 2;
  return rectangle;
}

bool MoveZoomAnchor(ZoomRectangle& rectangle, int32_t left, int32_t bottom, int32_t matX, int32_t matY) {
  int64_t width = static_cast<int64_t>(rectangle.right) - rectangle.left;
  int64_t height = static_cast<int64_t>(rectangle.bottom) - rectangle.top;
  int64_t right = left + width;
  int64_t top = bottom - height;
  if (left < 0 || right > matX || top < 0 || bottom > matY) return false;
  rectangle = {left, static_cast<int32_t>(top), static_cast<int32_t>(right), bottom};
  return true;
}

void ViewGeometry::Update(const Workpiece& workpiece, int32_t clientWidth, int32_t clientHeight) {
  topHeight = workpiece.TopHeight();
  image = ImageSizeForOrientation(orientation, workpiece);
  scrollPage = {image.width / 10, image.height / 10};
  scrollLine = {scrollPage.width / 10, scrollPage.height / 10};
  scrollX = ClampScroll(scrollX, image.width, clientWidth);
  scrollY = ClampScroll(scrollY, image.height, clientHeight);
  if (IsPlanView()) {
    scrollX = 0;
    scrollY = 0;
    return;
  }
  if (image.width > clientWidth) scrollX = (image.width - clientWidth) / 2;
  if (image.height > clientHeight) scrollY = (image.height - clientHeight) / 2;
}

bool ViewGeometry::RotateClockwise() {
  if (!IsReliefView()) return false;
  orientation = orientation == 3 ? 0 : orientation + 1;
  return true;
}

bool ViewGeometry::RotateCounterclockwise() {
  if (!IsReliefView()) return false;
  orientation = orientation == 0 ? 3 : orientation - 1;
  return true;
}

void ViewGeometry::ToggleScreen() { orientation = (orientation + 4) % 8; }

bool ViewGeometry::ShowPlanView() {
  if (IsPlanView()) return false;
  orientation += 4;
  return true;
}

bool ViewGeometry::ShowReliefView() {
  if (IsReliefView()) return false;
  orientation -= 4;
  return true;
}

void ViewGeometry::ParkMarker() {
  markerX = image.width;
  markerY = image.height;
}

CellPoint ViewGeometry::WindowPointToCell(int32_t windowX, int32_t windowY, int32_t matX, int32_t matY) const {
  CellPoint cell;
  cell.x = windowX + scrollX;
  cell.y = matY - 1 - (windowY + scrollY);
  cell.onWorkpiece = cell.x >= 0 && cell.x < matX && cell.y >= 0 && cell.y < matY;
  return cell;
}

}  // namespace kelvora

#include "render3d/fit_to_screen.h"

#include <algorithm>
#include <limits>

#include "render3d/projection.h"
#include "sim/units.h"

namespace kelvora {
namespace {

// trunc(0.5 - (high + low) * zoom * 0.5), the constants in double as written.
int32_t CentringPan(float low, float high, float zoom) {
  const double pan = 0.5 - static_cast<double>((high + low) * zoom) * 0.5;
  if (!(pan == pan)) return 0;
  return SaturateToInt32(static_cast<int64_t>(std::clamp(pan, -2147483648.0, 2147483647.0)));
}

}  // namespace

Camera FitToScreen(const Scene3D& scene, const Camera& camera, int32_t width, int32_t height) {
  if (scene.workpiece == nullptr || !scene.workpiece->HasHeights()) return camera;
  const Workpiece& wp = *scene.workpiece;
  const DisplayRegion region = ClampRegionToGrid(scene.region, wp.matX, wp.matY);
  if (region.Empty()) return camera;
  const Projection projection(camera, width, height,
                              PerspectiveDistance(wp.matX, wp.matY, scene.effectiveRangeOn, region),
                              UnitLightOf(scene.look));
  const int32_t cx = region.CentreX();
  const int32_t cy = region.CentreY();
  const float base = static_cast<float>(scene.baseHeight);
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  float xMin = kInfinity, xMax = -kInfinity, yMin = kInfinity, yMax = -kInfinity;
  for (int32_t j = region.y0; j < region.y1; ++j) {
    const bool borderRow = j == region.y0 || j == region.y1 - 1;
    for (int32_t i = region.x0; i < region.x1; ++i) {
      const float h = wp.At(i, j);
      const bool onFloor = borderRow || i == region.x0 || i == region.x1 - 1 || !(h > 0.0f);
      const ProjectedPoint p =
          projection.Project(static_cast<float>(i - cx), static_cast<float>(j - cy), onFloor ? -base : h - base);
      xMin = std::min(xMin, p.x);
      xMax = std::max(xMax, p.x);
      yMin = std::min(yMin, p.y);
      yMax = std::max(yMax, p.y);
    }
  }
  const float spanX = xMax - xMin;
  const float spanY = yMax - yMin;
  if (!(spanX > 0.0f) && !(spanY > 0.0f)) return camera;
  const float widthRatio = static_cast<float>(width) / spanX;
  const float heightRatio = static_cast<float>(height) / spanY;
  float zoom = 0.0f;
  if (!(spanX > 0.0f)) {
    zoom = heightRatio;
  } else if (!(spanY > 0.0f)) {
    zoom = widthRatio;
  } else {
    zoom = std::min(widthRatio, heightRatio);
  }
  const auto margined = static_cast<float>(zoom * 0.95);
  if (!(margined > 0.0f)) return camera;
  Camera fitted = camera;
  fitted.viewZoom = std::clamp(margined, kMinFitZoom, kMaxFitZoom);
  fitted.panX = CentringPan(xMin, xMax, fitted.viewZoom);
  fitted.panY = CentringPan(yMin, yMax, fitted.viewZoom);
  return fitted;
}

}  // namespace kelvora

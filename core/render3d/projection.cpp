#include "render3d/projection.h"

#include <algorithm>
#include <cmath>

#include "sim/units.h"

namespace kelvora {

namespace {

float CosOfDegrees(int32_t degrees) { return static_cast<float>(std::cos(degrees * kDegreesToRadians)); }
float SinOfDegrees(int32_t degrees) { return static_cast<float>(std::sin(degrees * kDegreesToRadians)); }

int32_t ScreenCoordinate(float v) { return std::clamp(TruncToInt32(v), -kScreenLimit, kScreenLimit); }

}  // namespace

Projection::Projection(const Camera& camera, int32_t width, int32_t height, int32_t perspectiveDistance,
                       const std::array<float, 3>& unitLight)
    : camera_(camera),
      width_(width),
      height_(height),
      distance_(perspectiveDistance),
      distanceF_(static_cast<float>(perspectiveDistance)),
      cosElevation_(CosOfDegrees(camera.elevation)),
      sinElevation_(SinOfDegrees(camera.elevation)),
      cosAzimuth_(CosOfDegrees(camera.azimuth)),
      sinAzimuth_(SinOfDegrees(camera.azimuth)),
      zoom_(camera.viewZoom),
      panX_(static_cast<float>(camera.panX)),
      panY_(static_cast<float>(camera.panY)),
      halfWidth_(static_cast<float>(width / 2)),
      halfHeight_(static_cast<float>(height / 2)) {
  const ProjectedPoint light = Project(unitLight[0], unitLight[1], unitLight[2]);
  viewLight_ = {light.x, light.y, light.z};
}

ProjectedPoint Projection::Project(float x, float y, float z) const {
  const float x1 = x * cosAzimuth_ + y * sinAzimuth_;
  const float y1 = y * cosAzimuth_ - x * sinAzimuth_;
  const float y2 = y1 * cosElevation_ + z * sinElevation_;
  const float z2 = z * cosElevation_ - y1 * sinElevation_;
  const float q = distanceF_ - z2;
  return {distanceF_ * x1 / q, distanceF_ * y2 / q, distanceF_ * z2 / q};
}

ViewPoint Projection::ToView(const ProjectedPoint& p) const {
  ViewPoint v;
  v.px = zoom_ * p.x + panX_;
  v.py = zoom_ * p.y + panY_;
  v.pz = zoom_ * p.z;
  v.screen = ToScreen(v.px, v.py);
  return v;
}

ScreenPoint Projection::ToScreen(float px, float py) const {
  return {ScreenCoordinate(halfWidth_ + px + 0.5f), ScreenCoordinate(halfHeight_ + py + 0.5f)};
}

}  // namespace kelvora

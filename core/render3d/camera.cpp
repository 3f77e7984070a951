#include "render3d/camera.h"

#include <algorithm>
#include <cstdio>

namespace kelvora {

int32_t ClampElevation(int32_t elevation) { return std::clamp(elevation, 0, 90); }

int32_t WrapAzimuth(int32_t azimuth) {
  // In 64 bits and by remainder, so that any int32 lands in range without a long loop.
  int64_t a = azimuth;
  if (a > 180) a = (a - 180) % 360 == 0 ? 180 : -180 + (a - 180) % 360;
  if (a < -180) a = (a + 180) % 360 == 0 ? -180 : 180 + (a + 180) % 360;
  return static_cast<int32_t>(a);
}

float ClampViewZoom(float zoom) {
  if (!(zoom == zoom)) return 1.0f;
  return std::clamp(zoom, kMinViewZoom, kMaxViewZoom);
}

float ClampDraggedZoom(float dragged, float before) {
  if (!(dragged == dragged)) return 1.0f;
  const float low = before == before ? std::min(kMinViewZoom, before) : kMinViewZoom;
  const float high = before == before ? std::max(kMaxViewZoom, before) : kMaxViewZoom;
  return std::clamp(dragged, low, high);
}

Camera ClampCamera(const Camera& camera) {
  Camera c = camera;
  c.elevation = ClampElevation(c.elevation);
  c.azimuth = WrapAzimuth(c.azimuth);
  c.viewZoom = ClampViewZoom(c.viewZoom);
  return c;
}

std::string CameraStatusText(const Camera& camera) {
  char text[64];
  std::snprintf(text, sizeof text, "X:%3d, Z:%3d, zoom:%.02f", camera.elevation, camera.azimuth,
                static_cast<double>(camera.viewZoom));
  return text;
}

}  // namespace kelvora

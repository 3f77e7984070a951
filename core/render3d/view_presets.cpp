#include "render3d/view_presets.h"

#include <algorithm>
#include <cmath>

#include "sim/units.h"

namespace kelvora {

Camera PresetCamera(const Camera& camera, ViewPreset preset) {
  Camera c = camera;
  switch (preset) {
    case ViewPreset::kTop:
      c.elevation = 0;
      c.azimuth = 0;
      break;
    case ViewPreset::kFront:  // the viewer on the side of row 0
      c.elevation = 90;
      c.azimuth = 0;
      break;
    case ViewPreset::kRight:  // the viewer on the side of the last column
      c.elevation = 90;
      c.azimuth = 90;
      break;
    case ViewPreset::kIsometric:  // the cube diagonal: 35 degrees above the horizon
      c.elevation = 55;
      c.azimuth = -45;
      break;
  }
  return c;
}

Camera ZoomCameraAt(const Camera& camera, float factor, int32_t x, int32_t r, int32_t width, int32_t height) {
  Camera c = camera;
  c.viewZoom = ClampDraggedZoom(camera.viewZoom * factor, camera.viewZoom);
  const float ratio = camera.viewZoom != 0.0f ? c.viewZoom / camera.viewZoom : 1.0f;
  // A picture point sits at (width div 2) + zoom X + pan; keeping X under the pointer gives
  // pan' = d - ratio (d - pan) with d the pointer's offset from the centre.
  const float dx = static_cast<float>(x - width / 2), dy = static_cast<float>(r - height / 2);
  const auto pan = [ratio](float d, int32_t before) {
    const double v = std::round(static_cast<double>(d) - ratio * (static_cast<double>(d) - before));
    return SaturateToInt32(static_cast<int64_t>(std::clamp(v, -4.0e9, 4.0e9)));
  };
  c.panX = pan(dx, camera.panX);
  c.panY = pan(dy, camera.panY);
  return c;
}

float WheelZoomFactor(int32_t eighths) {
  return static_cast<float>(std::pow(1.2, static_cast<double>(eighths) / 120.0));
}

}  // namespace kelvora

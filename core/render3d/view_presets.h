#pragma once
// Camera moves of the 3D view beside the drags: the view presets (top, front, right,
// isometric, as keys 7, 1, 3 and 0 choose them in CAD programs) and the wheel's zoom about
// the point under the pointer.

#include <cstdint>

#include "render3d/camera.h"

namespace kelvora {

enum class ViewPreset { kTop, kFront, kRight, kIsometric };

// The camera's angles for the preset (zoom and pan stay; the caller fits afterwards).
Camera PresetCamera(const Camera& camera, ViewPreset preset);

// The zoom multiplied by `factor` (held to the drag range, or widened to the present zoom as
// a zoom drag is) with the pan changed so that the picture point (x, r) stays where it is:
// x from the left, r from the bottom of a width x height picture.
Camera ZoomCameraAt(const Camera& camera, float factor, int32_t x, int32_t r, int32_t width, int32_t height);

// The zoom factor of a wheel turned by `eighths` of a degree (120 per notch, positive away
// from the user: in): 1.2 per notch.
float WheelZoomFactor(int32_t eighths);

}  // namespace kelvora

#pragma once
// "Fit to Screen": the zoom and pan that bring the whole display region into the picture at
// the camera's present angles, with a margin of 5 percent.

#include <cstdint>

#include "render3d/camera.h"
#include "render3d/scene.h"

namespace kelvora {

// Projects every cell of the region (border cells and cells at or below height 0 on the
// floor) and takes the extent of X and Y: zoom = min(width / (Xmax - Xmin), height / (Ymax -
// Ymin)) in float (one ratio alone when the other extent is 0), pan = trunc(0.5 - (max + min)
// * zoom * 0.5) for each axis, and then zoom * 0.95 held to 0.05..1000 without moving the pan
// again. The angles stay. A scene without cells, or whose cells all project onto one point,
// leaves the camera as it is.
Camera FitToScreen(const Scene3D& scene, const Camera& camera, int32_t width, int32_t height);

}  // namespace kelvora

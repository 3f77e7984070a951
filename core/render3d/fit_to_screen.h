#pragma once
// "Fit to Screen": the zoom and pan that bring the whole display region into the picture at
// the camera's present angles, with a margin of 5 percent.

#include <cstdint>

#include "render3d/camera.h"
#include "render3d/scene.h"

namespace kelvora {

// Projects every cell of the region (border cells and cells at or below height 0 on the
// floor) and takes the extent of X and Y: zoom = min(width / (Xmax - Xmin), height / (Ymax -
// Ymin)) in float (one ratio alone when the other extent is 0), times 0.95 for the margin,
// and then pan = trunc(0.5 - (max + min) * zoom * 0.5) for each axis with that zoom, so that
// the block is centred at the zoom it is drawn with. The zoom is not held to the drag range
// 0.05..1000: a fit that could not leave it would not fit (only kMinFitZoom..kMaxFitZoom keep
// the arithmetic finite). The angles stay. A scene without cells, or whose cells all project
// onto one point, leaves the camera as it is.
Camera FitToScreen(const Scene3D& scene, const Camera& camera, int32_t width, int32_t height);

}  // namespace kelvora

#pragma once
// The 3D picture's projection run both ways for pointing at the block: where a point of the
// workpiece's surface lands on the picture, and which surface point a point of the picture
// shows (the ray from the viewer through it, followed into the height field until it meets
// the surface). The camera, the perspective and the model coordinates are those of the
// drawings, so a pick lands on what the realistic picture shows there.

#include <cstdint>
#include <optional>

#include "render3d/camera.h"
#include "render3d/scene.h"
#include "sim/surface_measure.h"

namespace kelvora {

// A point of the top surface: column and row in cells of the grid (cell centres at whole
// numbers), height in dots above the block's bottom (0 where cut through).
struct SurfacePoint {
  float column = 0.0f;
  float row = 0.0f;
  float height = 0.0f;
  // The grid cell the point lies in.
  GridCell Cell() const;
};

// A point of the picture as the window shows it: x from the left edge, y down from the top
// edge, in pixels; the pixel (i, j) covers i..i+1, j..j+1.
struct PictureSpot {
  float x = 0.0f;
  float y = 0.0f;
};

// Where `point` lands on a width x height picture of the scene; nothing when it lies behind
// the viewer or the scene has no heights.
std::optional<PictureSpot> SpotOfSurfacePoint(const Scene3D& scene, const Camera& camera, int32_t width, int32_t height,
                                              const SurfacePoint& point);

// The nearest surface point the picture shows at `spot`: nothing where the ray misses the
// block's region, meets a side wall first, or the scene has no heights.
std::optional<SurfacePoint> PickSurface(const Scene3D& scene, const Camera& camera, int32_t width, int32_t height,
                                        PictureSpot spot);

}  // namespace kelvora

#pragma once
// Quick rendering: flat-shaded facets on the 8-cell mesh in the workpiece colour, fast enough
// to run on every mouse move of a drag. It runs to completion and cannot be stopped.

#include "render3d/camera.h"
#include "render3d/scene.h"
#include "render3d/shaded_mesh.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// Draws over what the picture holds (the caller clears it to white first, except when only the
// light moved). `mesh` keeps its strips between calls so that a drag allocates nothing after
// its first frame. Returns false only when the strips cannot be allocated.
bool QuickRender(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, ShadedMesh& mesh);

// The same with strips of its own.
bool QuickRender(const Scene3D& scene, const Camera& camera, PixelBuffer& picture);

}  // namespace kelvora

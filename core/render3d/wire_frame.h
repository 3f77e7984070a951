#pragma once
// The two wire frames of the 3D view, black lines on white inside a one-pixel black frame:
// every 8th row and column of the display region as polylines, then the block's outline (the
// four vertical corner edges and the floor rectangle). The full wire frame, drawn as the
// confirmation drawing, follows the surface through every cell along each line; the fast one,
// drawn while dragging, passes only through the 8-cell sample positions.

#include <cstdint>
#include <vector>

#include "render3d/camera.h"
#include "render3d/line_raster.h"
#include "render3d/scene.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// The two wire frames.
enum class WireFrameKind {
  kFull,  // confirmation drawing
  kFast,  // while dragging
};

// Points a picture point may have and still be drawn; the others are left out of their
// polyline, which then joins its remaining points directly.
inline constexpr int32_t kPolylineMin = -16383;
inline constexpr int32_t kPolylineMax = 16382;

// The point buffer of the wire frames. The view allocates it when a drag starts (and for a
// full wire frame) and releases it afterwards; a drawing grows it only if it is too small.
struct WireFramePoints {
  std::vector<PicturePoint> points;

  // Room for the longest polyline of a kind on a matX x matY grid.
  void Allocate(WireFrameKind kind, int32_t matX, int32_t matY);
  void Release() { std::vector<PicturePoint>().swap(points); }
};

// Points of one polyline, as the drawers pass them to the line raster, in order.
class PolylineSink {
 public:
  virtual ~PolylineSink() = default;
  // One polyline after the point filter.
  virtual void Polyline(const PicturePoint* points, int32_t count) = 0;
};

// Camera set-up, then the white picture with its frame and every line of the wire frame.
// Returns false when the point buffer cannot be grown (the picture then holds only the frame).
bool DrawWireFrame(const Scene3D& scene, const Camera& camera, WireFrameKind kind, PixelBuffer& picture,
                   WireFramePoints& buffer);

// The polylines of a wire frame for a picture of width x height without drawing them, in
// drawing order: row lines, column lines, then the outline. For tests and other surfaces.
bool TraceWireFrame(const Scene3D& scene, const Camera& camera, WireFrameKind kind, int32_t width, int32_t height,
                    WireFramePoints& buffer, PolylineSink& sink);

}  // namespace kelvora

#pragma once
// "Realistic" rendering of the 3D view: the height field lit per pixel, with a light that
// follows the Light-source Setup vector, a fill light from the viewer, an ambient term and a
// cavity term that darkens pockets and grooves; 2 x 2 samples per pixel for smooth edges,
// optional colours by depth with a legend in mm, and the tool where it stands. The camera and
// the projection are those of the other three drawings, so the pictures line up. The samples
// are shared out among threads; the picture is the same for every thread count.

#include <cstdint>

#include "render3d/camera.h"
#include "render3d/realistic_surface.h"
#include "render3d/scene.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// Tool kinds as the realistic picture draws their cutting end.
enum class ToolEnd : int32_t { kFlat, kBall, kCone };

// The tool in the units of the height field: column and row of its axis, height of its tip
// (above the block's bottom), radii, and the lengths of its cutting part and shank.
struct RealisticTool {
  bool shown = false;
  float column = 0.0f;
  float row = 0.0f;
  float tipHeight = 0.0f;
  float radius = 1.0f;
  float tipRadius = 0.0f;   // cone: radius at the tip
  float coneHeight = 0.0f;  // cone: height of the pointed part
  ToolEnd end = ToolEnd::kFlat;
  float cutterLength = 1.0f;
  float shankRadius = 1.0f;
  float shankLength = 1.0f;
};

struct RealisticOptions {
  int32_t threads = 1;
  int32_t samplesPerAxis = 2;  // 1 while dragging, 2 for the finished picture
  bool depthColors = false;    // cut surfaces in a colour ramp by depth, with a legend
  float mmPerDot = 0.0f;       // legend labels; 0 leaves the legend out
  RealisticTool tool;
  // The checks' cells and the deviation map over the surface, each with its legend. The
  // texture picture of the scene's look colours the surface when its mapping is on.
  SurfaceMarks marks;
};

// How a realistic drawing ended.
enum class RealisticOutcome { kComplete, kFailed };

// Renders into `picture` (its size is the drawing size; every pixel is written: white where
// no surface is). Fails, leaving the picture white, when the sample buffers cannot be had.
RealisticOutcome RenderRealistic(const Scene3D& scene, const Camera& camera, const RealisticOptions& options,
                                 PixelBuffer& picture);

// The camera of the same view in a picture `1 / divisor` the size (the drag's reduced
// resolution): zoom and pan divided by it.
Camera ReducedCamera(const Camera& camera, int32_t divisor);

// `picture` filled from `reduced` (drawn with ReducedCamera(camera, divisor)), each pixel of
// `reduced` becoming a divisor x divisor block; pixels that `reduced` does not reach are white.
void EnlargePicture(const PixelBuffer& reduced, int32_t divisor, PixelBuffer& picture);

// The tool of a cutting profile (kind, diameters in mm, tip angle in degrees) standing at the
// whole-step position x, y, z (x, y from the grid corner, z the tip above the block bottom),
// in the units of `workpiece`.
RealisticTool ToolAtSteps(const Workpiece& workpiece, int32_t stepsPerMm, int32_t toolKind, float diameterMm,
                          float tipDiameterMm, float tipAngleDegrees, int32_t x, int32_t y, int32_t z);

}  // namespace kelvora

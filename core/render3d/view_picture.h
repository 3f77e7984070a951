#pragma once
// The 3D view's picture without a window, for the headless front ends: a fresh view's camera
// (or the one asked for) over the document as it stands, drawn with one confirmation drawing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "render3d/realistic_surface.h"
#include "sim/cutting_profile.h"
#include "sim/cutting_run.h"
#include "sim/pixel_buffer.h"
#include "sim/run_observer.h"
#include "sim/shown_block.h"

namespace kelvora {

// Nothing given: the view's defaults.
struct CameraRequest {
  std::optional<int32_t> elevation;          // whole degrees, held to 0..90
  std::optional<int32_t> azimuth;            // whole degrees, held to -180..180
  std::optional<float> viewZoom;             // held to 0.05..1000
  std::array<int32_t, 2> size = {640, 480};  // pixels
  bool fitToScreen = false;                  // "Fit to Screen" before drawing
};

// What the realistic drawing shows beyond the block, as the session has it: the tool where it
// stands, the colours by depth and the marks over the surface.
struct RealisticRequest {
  int32_t threads = 1;  // also the detail drawing's; the same bytes on any count
  bool depthColors = false;
  std::optional<ToolPosition> toolAt;       // whole steps (ToolStandsAt); nothing: no tool drawn
  const CuttingProfile* profile = nullptr;  // the tool's shape, with toolAt
  int32_t stepsPerMm = 0;                   // of the run; the legend's mm and the tool's size
  SurfaceMarks marks;
};

// Draws into `picture` (made anew at the size asked) with the drawing of the "3D" "REND"
// bits `renderingFlags` (16 wire frame, 32 quick, 64 detail, 128 realistic). False with the
// message when the picture cannot be made ("Could not perform 3D display.") or a drawing's
// buffers cannot be had. Detail rendering shows its progress to `observer`.
bool DrawViewPicture(int32_t renderingFlags, const CameraRequest& request, const ShownBlock& block,
                     const RealisticRequest& realistic, RunObserver& observer, PixelBuffer& picture,
                     std::string& message);

}  // namespace kelvora

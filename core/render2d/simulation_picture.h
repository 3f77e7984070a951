#pragma once
// The 2D view's picture of the workpiece: the picture buffer of the current orientation, its
// full redraw, and, as a listener of cutting runs, the region repaint and the tool marker of
// every move. The region of every move is noted; it is drawn when the screen is refreshed
// (RenderPendingRegion), so a run of many small moves draws once per refresh, not per move. Headless callers (the CLI,
// tests) own one exactly like the window does.

#include <cstdint>
#include <memory>
#include <vector>

#include "render2d/shaded_image.h"
#include "render2d/shading_ramp.h"
#include "sim/int_rect.h"
#include "sim/pixel_buffer.h"
#include "sim/run_listener.h"
#include "sim/surface_look.h"
#include "sim/workpiece.h"

namespace kelvora {

// Where the picture asks for a rectangle of itself (image coordinates, top-down, right and
// bottom exclusive) to be shown again.
class PictureRepaintTarget {
 public:
  virtual ~PictureRepaintTarget() = default;
  virtual void InvalidateRect(const IntRect& imageRect) = 0;
};

// For pictures nobody looks at while they are drawn.
class NoRepaintTarget final : public PictureRepaintTarget {
 public:
  void InvalidateRect(const IntRect&) override {}
};

class SimulationPicture final : public RunListener {
 public:
  explicit SimulationPicture(PictureRepaintTarget& repaintTarget);
  SimulationPicture(const SimulationPicture&) = delete;
  SimulationPicture& operator=(const SimulationPicture&) = delete;

  // 0..3 relief views, 4..7 plan view. Setting it does not redraw: call Rebuild.
  int32_t orientation() const { return orientation_; }
  void SetOrientation(int32_t orientation) { orientation_ = orientation & 7; }

  // A new buffer at the size of the current orientation, drawn whole. An empty buffer when
  // it could not be created (nothing is drawn then).
  void Rebuild(const Workpiece& workpiece, const SurfaceLook& look);
  // Draws the whole picture again into the existing buffer.
  void FullRedraw(const Workpiece& workpiece, const SurfaceLook& look);
  void SetRedrawThreads(int32_t threads) { redrawThreads_ = threads < 1 ? 1 : threads; }
  // "Depth Colours": cut cells in the depth ramp from the top to the deepest cut of the last
  // full redraw (of the run's start during a run; an animated run ends with a full redraw).
  // Takes effect at the next redraw.
  void SetDepthColors(bool on) { depthColors_ = on; }
  bool depthColors() const { return depthColors_; }
  // The ramp's deepest end in dots, as the legend labels it.
  float depthRange() const { return inputs_.depthRange; }

  const PixelBuffer& picture() const { return picture_; }

  // Tool marker in image coordinates; parked when no move is in sight.
  bool toolMarkerParked() const { return markerParked_; }
  int32_t toolMarkerX() const { return markerX_; }
  int32_t toolMarkerY() const { return markerY_; }
  void ParkToolMarker() { markerParked_ = true; }

  // The cells the moves of an animated run lowered since the last call, drawn in one region
  // render of their bounding rectangle: the same pixels as one render per move, or a full
  // redraw. The window calls it when it refreshes the screen; the end of a run calls it too.
  void RenderPendingRegion();
  bool HasPendingRegion() const { return pendingValid_; }

  void RunStarting(const Workpiece& workpiece, const SurfaceLook& look) override;
  void MoveDone(const MoveChange& change) override;
  void RunFinished(bool animated) override;

 private:
  PictureRepaintTarget& repaintTarget_;
  int32_t orientation_ = kInitialOrientation;
  PixelBuffer picture_;
  RenderInputs inputs_;  // of the last redraw or run; the region renderers read it
  int32_t redrawThreads_ = 1;
  bool depthColors_ = false;
  RenderInputs InputsOf(const Workpiece& workpiece, const SurfaceLook& look) const;
  // Both exist for one run only: the shading ramp of the run's colours and the relief
  // horizon (matX + matY ints). Nothing is allocated per move.
  std::unique_ptr<ShadingRamp> ramp_;
  std::vector<int32_t> horizon_;
  // Cells lowered since the last region render (unclamped, right and bottom exclusive).
  bool pendingValid_ = false;
  IntRect pending_;
  bool markerParked_ = true;
  int32_t markerX_ = 0;
  int32_t markerY_ = 0;
};

}  // namespace kelvora

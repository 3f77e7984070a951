#include "render2d/simulation_picture.h"

#include <algorithm>

#include "render2d/depth_colors.h"
#include "render2d/image_buffer.h"
#include "render2d/picture_region.h"
#include "render2d/region_renderers.h"
#include "render2d/view_geometry.h"

namespace kelvora {

SimulationPicture::SimulationPicture(PictureRepaintTarget& repaintTarget) : repaintTarget_(repaintTarget) {}

void SimulationPicture::Rebuild(const Workpiece& workpiece, const SurfaceLook& look) {
  RecreateImageBuffer(picture_, ImageSizeForOrientation(orientation_, workpiece));
  FullRedraw(workpiece, look);
}

RenderInputs SimulationPicture::InputsOf(const Workpiece& workpiece, const SurfaceLook& look) const {
  RenderInputs inputs = MakeRenderInputs(workpiece, look, orientation_);
  if (depthColors_) {
    inputs.depthColors = true;
    inputs.depthRange = DepthColorRange(workpiece);
  }
  return inputs;
}

void SimulationPicture::FullRedraw(const Workpiece& workpiece, const SurfaceLook& look) {
  inputs_ = InputsOf(workpiece, look);
  RedrawShadedImage(inputs_, picture_, redrawThreads_);
  pendingValid_ = false;  // drawn with everything
}

void SimulationPicture::RenderPendingRegion() {
  if (!pendingValid_) return;
  pendingValid_ = false;
  if (ramp_ != nullptr && inputs_.workpiece != nullptr)
    RenderCellRegion(inputs_, picture_, pending_, *ramp_, horizon_.data());
}

void SimulationPicture::RunStarting(const Workpiece& workpiece, const SurfaceLook& look) {
  inputs_ = InputsOf(workpiece, look);
  ramp_ = std::make_unique<ShadingRamp>();
  const ShadingSettings& s = look.shading;
  BuildShadingRamp(s.objR, s.objG, s.objB, s.shadingThreshold, *ramp_);
  horizon_.assign(
      static_cast<size_t>(std::max(workpiece.matX, 0)) + static_cast<size_t>(std::max(workpiece.matY, 0)) + 1, 0);
  pendingValid_ = false;
}

void SimulationPicture::MoveDone(const MoveChange& change) {
  if (change.offGrid || inputs_.workpiece == nullptr) {
    markerParked_ = true;
    return;
  }
  const PictureRegion region = MapMoveToPicture(change, *inputs_.workpiece, orientation_);
  if (change.cellsChanged && ramp_ != nullptr) {
    // A region render draws every cell of its rectangle from the heights as they are, so the
    // bounding rectangle of several moves' regions draws what their renders one by one draw.
    const IntRect& c = change.cells;
    if (!pendingValid_) {
      pending_ = c;
      pendingValid_ = true;
    } else {
      pending_ = {std::min(pending_.left, c.left), std::min(pending_.top, c.top), std::max(pending_.right, c.right),
                  std::max(pending_.bottom, c.bottom)};
    }
  }
  markerParked_ = false;
  markerX_ = region.markerX;
  markerY_ = region.markerY;
  repaintTarget_.InvalidateRect(region.window);
}

void SimulationPicture::RunFinished(bool animated) {
  RenderPendingRegion();
  ramp_.reset();
  horizon_ = {};
  markerParked_ = true;
  // Without the animation no region was repainted: the picture catches up in one go. Depth
  // colours take the run's deepest cut as their range.
  if ((!animated || depthColors_) && inputs_.workpiece != nullptr) {
    if (depthColors_) inputs_.depthRange = DepthColorRange(*inputs_.workpiece);
    RedrawShadedImage(inputs_, picture_, redrawThreads_);
  }
}

}  // namespace kelvora

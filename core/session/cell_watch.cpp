#include "session/cell_watch.h"

namespace kelvora {

void CellWatch::RunStarting(const Workpiece& workpiece, const SurfaceLook&) {
  const bool onGrid =
      workpiece.HasHeights() && cell_.x >= 0 && cell_.x < workpiece.matX && cell_.y >= 0 && cell_.y < workpiece.matY;
  workpiece_ = onGrid ? &workpiece : nullptr;
  if (workpiece_ != nullptr) height_ = workpiece.At(cell_.x, cell_.y);
}

void CellWatch::MoveDone(const MoveChange& change) {
  if (workpiece_ == nullptr || !change.cellsChanged) return;
  const float now = workpiece_->At(cell_.x, cell_.y);
  if (!(now < height_)) return;
  height_ = now;
  lastCutOffset_ = session_.CurrentCommandOffset();
}

}  // namespace kelvora

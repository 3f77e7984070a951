#pragma once
// Which file line cut one cell last: a listener of an animated run that reads the cell's
// height after every move (one read a move) and, whenever the move lowered it, keeps where
// the move's command ends in the file. The comparison with a design model runs the tool path
// once more with it to name the line of the deepest gouge.

#include <optional>

#include "session/cutting_session.h"
#include "sim/run_listener.h"
#include "sim/surface_measure.h"

namespace kelvora {

class CellWatch final : public RunListener {
 public:
  // The session must outlive the watch; the cell must lie on the grid the run cuts.
  CellWatch(const CuttingSession& session, GridCell cell) : session_(session), cell_(cell) {}

  void RunStarting(const Workpiece& workpiece, const SurfaceLook&) override;
  void MoveDone(const MoveChange& change) override;
  void RunFinished(bool) override {}

  // The byte offset in the file where the command of the last move that lowered the cell
  // ends; nothing when no move did.
  std::optional<int32_t> lastCutOffset() const { return lastCutOffset_; }

 private:
  const CuttingSession& session_;
  GridCell cell_;
  const Workpiece* workpiece_ = nullptr;
  float height_ = 0.0f;
  std::optional<int32_t> lastCutOffset_;
};

}  // namespace kelvora

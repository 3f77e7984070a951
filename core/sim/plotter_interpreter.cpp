#include "sim/plotter_interpreter.h"

#include <cmath>
#include <cstdlib>

#include "sim/move_time.h"
#include "sim/plotter_reader.h"

namespace kelvora {
namespace {

class PlotterInterpreter {
 public:
  explicit PlotterInterpreter(RunFrame& frame)
      : frame_(frame),
        state_(frame.state()),
        reader_(frame.stream(), frame.state().stepsPerMm, true),
        matZ_(frame.workpiece().matZ),
        currentDepth_(frame.workpiece().matZ),
        penDepth_(frame.workpiece().matZ) {}

  // Pairs, depths, speeds and the pen state are read; nothing moves.
  void FastForward(int32_t limit) {
    FastForwardHandler skip;
    reader_.Read(limit, skip);
  }
  // An uninterrupted run would have reached its target at the stop: current and target
  // position become the stopped run's exact tool-path coordinates.
  void ResumeAt(const ToolPosition& position) {
    reachedX_ = position.x;
    reachedY_ = position.y;
    currentDepth_ = position.z;
    reader_.PlaceAt(position.pathX, position.pathY);
  }
  void Interpret() { reader_.Read(0, *this); }

  // Handler of the reader during the run.
  void PenCommand() { frame_.sink().ClearCellsChanged(); }

  // True when the run was stopped inside the plunge.
  bool Plunge() {
    frame_.DeclareMove(MoveKind::kPlunge);
    penDepth_ = PenDepth();
    const auto depthChange = static_cast<float>(std::abs(static_cast<int64_t>(penDepth_) - currentDepth_));
    if (reader_.plungeSpeed() > 0.0f) frame_.AddTime(depthChange / reader_.plungeSpeed());
    if (!frame_.accounting()) {
      frame_.sink().Stamp(reachedX_, reachedY_, static_cast<float>(penDepth_));
      return false;
    }
    const StraightMove plunge{reachedX_, reachedY_, currentDepth_, reachedX_, reachedY_, penDepth_};
    if (frame_.AccountingMove(plunge, reader_.plungeSpeed())) return false;
    return frame_.StopInsideMove(CommandStartPosition(), reader_.commandStart(), reachedX_, reachedY_, penDepth_);
  }

  // The move after every 'P' command and ',' continuation, moving or not; true at a stop.
  bool Move() {
    // Pen-up moves (and the travel speed's moves without a pen) are the plotter's rapids.
    frame_.DeclareMove(reader_.penState() == PlotterReader::kPenDown ? MoveKind::kFeed : MoveKind::kRapid);
    penDepth_ = PenDepth();
    const int32_t x0 = GridX(reader_.currentX()), y0 = GridY(reader_.currentY());
    const int32_t x1 = GridX(reader_.targetX()), y1 = GridY(reader_.targetY());
    const float speed = reader_.moveSpeed();
    const double dx = static_cast<double>(x1) - x0;
    const double dy = static_cast<double>(y1) - y0;
    frame_.AddTime(MoveTime(static_cast<float>(std::sqrt(dx * dx + dy * dy)), speed, frame_.accelDistance()));

    const int32_t z = penDepth_;
    if (x1 != x0 || y1 != y0) {
      const StraightMove move{x0, y0, z, x1, y1, z};
      if (!frame_.accounting()) {
        frame_.sink().Move(move);
      } else if (!frame_.AccountingMove(move, speed)) {
        return frame_.StopInsideMove(CommandStartPosition(), reader_.commandStart(), x1, y1, z);
      }
    }
    if (frame_.AfterMove(x0, y0, {x1, y1, z, reader_.targetX(), reader_.targetY(), 0.0f})) return true;
    reachedX_ = x1;
    reachedY_ = y1;
    currentDepth_ = penDepth_;
    reader_.MoveDone();
    return false;
  }

 private:
  // Handler of the fast-forward: pairs, depths and speeds are read; nothing moves.
  struct FastForwardHandler {
    void PenCommand() {}
    bool Plunge() { return false; }
    bool Move() { return false; }
  };

  int32_t PenDepth() const { return ClampStepPosition(matZ_ + reader_.penOffset()); }
  // Where the tool stood when the command being read began: the last move's end, at the
  // depth it reached, and the tool-path coordinates that move went to.
  ToolPosition CommandStartPosition() const {
    return {reachedX_, reachedY_, currentDepth_, reader_.currentX(), reader_.currentY(), 0.0f};
  }
  int32_t GridX(float v) const { return ClampStepPosition(NearestStep(v) - state_.originStepsX); }
  int32_t GridY(float v) const { return ClampStepPosition(NearestStep(v) - state_.originStepsY); }

  RunFrame& frame_;
  CuttingRunState& state_;
  PlotterReader reader_;
  const int32_t matZ_;
  int32_t reachedX_ = 0;  // grid position of the last move's end: where a plunge goes
  int32_t reachedY_ = 0;
  int32_t currentDepth_;
  int32_t penDepth_;
};

}  // namespace

void RunPlotterInterpreter(RunFrame& frame) {
  PlotterInterpreter interpreter(frame);
  frame.Run(interpreter);
}

}  // namespace kelvora

#include "sim/z_command_interpreter.h"

#include "sim/units.h"
#include "sim/z_command_reader.h"

namespace kelvora {
namespace {

class ZCommandInterpreter {
 public:
  explicit ZCommandInterpreter(RunFrame& frame)
      : frame_(frame), state_(frame.state()), reader_(frame.stream(), frame.state().stepsPerMm) {
    previous_.x = previous_.y = kNoPosition;
    previous_.z = frame.workpiece().matZ;
  }

  // Speed, mode and the open coordinate list only: triples are read and skipped.
  void FastForward(int32_t limit) {
    reader_.Read(limit, [](float, float, float) { return false; });
  }
  void ResumeAt(const ToolPosition& position) { previous_ = position; }
  void Interpret() {
    reader_.Read(0, [this](float X, float Y, float Z) { return Triple(X, Y, Z); });
  }

 private:
  // One coordinate triple as a straight move; true when the run was stopped after it.
  bool Triple(float X, float Y, float Z) {
    const int32_t matZ = frame_.workpiece().matZ;
    ToolPosition next;
    if (reader_.absolute()) {
      next.x = ClampStepPosition(TruncSteps(X) - state_.originStepsX);
      next.y = ClampStepPosition(TruncSteps(Y) - state_.originStepsY);
      next.z = ClampStepPosition(matZ + TruncSteps(Z) - state_.originStepsZ);
    } else {
      // Increments before any position start from the grid corner at the top surface
      // (previous Z starts there anyway) instead of from the no-position marker.
      const int64_t baseX = previous_.x == kNoPosition ? 0 : previous_.x;
      const int64_t baseY = previous_.y == kNoPosition ? 0 : previous_.y;
      next.x = ClampStepPosition(baseX + TruncSteps(X));
      next.y = ClampStepPosition(baseY + TruncSteps(Y));
      next.z = ClampStepPosition(previous_.z + TruncSteps(Z));
    }
    // Positions are whole steps in this set; the tool-path coordinates add nothing.
    next.pathX = static_cast<float>(next.x);
    next.pathY = static_cast<float>(next.y);
    next.pathZ = static_cast<float>(next.z);
    frame_.DeclareMove(MoveKind::kFeed);
    return frame_.StraightToolMove(previous_, next, reader_.speed(), reader_.commandStart());
  }

  RunFrame& frame_;
  CuttingRunState& state_;
  ZCommandReader reader_;
  ToolPosition previous_;
};

}  // namespace

void RunZCommandInterpreter(RunFrame& frame) {
  ZCommandInterpreter interpreter(frame);
  frame.Run(interpreter);
}

}  // namespace kelvora

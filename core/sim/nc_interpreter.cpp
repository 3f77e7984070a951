#include "sim/nc_interpreter.h"

#include "sim/nc_code_reader.h"
#include "sim/units.h"

namespace kelvora {
namespace {

class NcInterpreter {
 public:
  explicit NcInterpreter(RunFrame& frame)
      : frame_(frame),
        state_(frame.state()),
        reader_(frame.stream(), frame.state().stepsPerMm),
        matZ_(frame.workpiece().matZ) {
    previous_.x = previous_.y = kNoPosition;
    previous_.z = matZ_;
    // No position yet: words of a relative first block count from the grid corner at the
    // top surface, which are the profile's origin in tool-path coordinates.
    running_[0] = static_cast<float>(state_.originStepsX);
    running_[1] = static_cast<float>(state_.originStepsY);
    running_[2] = static_cast<float>(state_.originStepsZ);
  }

  // Feed and mode only: axis words are read and change nothing.
  void FastForward(int32_t limit) {
    reader_.Read(
        limit, [](int, float) {}, [] { return false; });
  }
  // The running coordinates go on from the stopped run's exact values, not from the whole
  // steps they were rounded to.
  void ResumeAt(const ToolPosition& position) {
    previous_ = position;
    running_[0] = position.pathX;
    running_[1] = position.pathY;
    running_[2] = position.pathZ;
  }
  void Interpret() {
    const auto spm = static_cast<float>(state_.stepsPerMm);
    reader_.Read(
        0,
        [this, spm](int axis, float value) {
          float& running = running_[axis];
          running = reader_.absolute() ? value * spm : running + value * spm;
        },
        [this] { return Move(); });
  }

 private:
  // A straight move to the position of the running coordinates; true at a stop.
  bool Move() {
    ToolPosition next;
    next.x = ClampStepPosition(NearestStep(running_[0]) - state_.originStepsX);
    next.y = ClampStepPosition(NearestStep(running_[1]) - state_.originStepsY);
    next.z = ClampStepPosition(NearestStep(running_[2]) + matZ_ - state_.originStepsZ);
    next.pathX = running_[0];
    next.pathY = running_[1];
    next.pathZ = running_[2];
    frame_.DeclareMove(reader_.rapid() ? MoveKind::kRapid : MoveKind::kFeed);
    return frame_.StraightToolMove(previous_, next, reader_.feed(), reader_.commandStart());
  }

  RunFrame& frame_;
  CuttingRunState& state_;
  NcCodeReader reader_;
  const int32_t matZ_;
  ToolPosition previous_;
  float running_[3] = {0.0f, 0.0f, 0.0f};  // tool-path coordinates in steps, before the origin
};

}  // namespace

void RunNcInterpreter(RunFrame& frame) {
  NcInterpreter interpreter(frame);
  frame.Run(interpreter);
}

}  // namespace kelvora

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
        matZ_(frame.workpiece().matZ),
        prevZ_(frame.workpiece().matZ) {
    // No position yet: words of a relative first block count from the grid corner at the
    // top surface, which are the profile's origin in tool-path coordinates.
    running_[0] = static_cast<float>(state_.originStepsX);
    running_[1] = static_cast<float>(state_.originStepsY);
    running_[2] = static_cast<float>(state_.originStepsZ);
  }

  void Run() {
    frame_.Begin();
    if (frame_.TakeResume()) {
      prevX_ = state_.resumeX;
      prevY_ = state_.resumeY;
      prevZ_ = state_.resumeZ;
      // The fast-forward re-derives feed and mode only; axis words change nothing.
      if (auto limit = frame_.FastForwardLimit()) {
        reader_.Read(
            *limit, [](int, float) {}, [] { return false; });
      }
      running_[0] = static_cast<float>(static_cast<int64_t>(prevX_) + state_.originStepsX);
      running_[1] = static_cast<float>(static_cast<int64_t>(prevY_) + state_.originStepsY);
      running_[2] = static_cast<float>(static_cast<int64_t>(prevZ_) - matZ_ + state_.originStepsZ);
    }
    frame_.FinishStart();
    const auto spm = static_cast<float>(state_.stepsPerMm);
    reader_.Read(
        0,
        [this, spm](int axis, float value) {
          float& running = running_[axis];
          running = reader_.absolute() ? value * spm : running + value * spm;
        },
        [this] { return Move(); });
    frame_.End();
  }

 private:
  // A straight move to the position of the running coordinates; true at a stop.
  bool Move() {
    const int32_t x = ClampStepPosition(NearestStep(running_[0]) - state_.originStepsX);
    const int32_t y = ClampStepPosition(NearestStep(running_[1]) - state_.originStepsY);
    const int32_t z = ClampStepPosition(NearestStep(running_[2]) + matZ_ - state_.originStepsZ);
    return frame_.StraightToolMove(prevX_, prevY_, prevZ_, x, y, z, reader_.feed());
  }

  RunFrame& frame_;
  CuttingRunState& state_;
  NcCodeReader reader_;
  const int32_t matZ_;
  int32_t prevX_ = kNoPosition;
  int32_t prevY_ = kNoPosition;
  int32_t prevZ_;
  float running_[3] = {0.0f, 0.0f, 0.0f};  // tool-path coordinates in steps, before the origin
};

}  // namespace

void RunNcInterpreter(RunFrame& frame) { NcInterpreter(frame).Run(); }

}  // namespace kelvora

#include "sim/z_command_interpreter.h"

#include "sim/units.h"
#include "sim/z_command_reader.h"

namespace kelvora {
namespace {

class ZCommandInterpreter {
 public:
  explicit ZCommandInterpreter(RunFrame& frame)
      : frame_(frame),
        state_(frame.state()),
        reader_(frame.stream(), frame.state().stepsPerMm),
        prevZ_(frame.workpiece().matZ) {}

  void Run() {
    frame_.Begin();
    if (frame_.TakeResume()) {
      prevX_ = state_.resumeX;
      prevY_ = state_.resumeY;
      prevZ_ = state_.resumeZ;
      // The fast-forward re-derives speed, mode and the open coordinate list only.
      if (auto limit = frame_.FastForwardLimit()) reader_.Read(*limit, [](float, float, float) { return false; });
    }
    frame_.FinishStart();
    reader_.Read(0, [this](float X, float Y, float Z) { return Triple(X, Y, Z); });
    frame_.End();
  }

 private:
  // One coordinate triple as a straight move; true when the run was stopped after it.
  bool Triple(float X, float Y, float Z) {
    const int32_t matZ = frame_.workpiece().matZ;
    int32_t x, y, z;
    if (reader_.absolute()) {
      x = ClampStepPosition(TruncSteps(X) - state_.originStepsX);
      y = ClampStepPosition(TruncSteps(Y) - state_.originStepsY);
      z = ClampStepPosition(matZ + TruncSteps(Z) - state_.originStepsZ);
    } else {
      // Increments before any position start from the grid corner at the top surface
      // (previous Z starts there anyway) instead of from the no-position marker.
      const int64_t baseX = prevX_ == kNoPosition ? 0 : prevX_;
      const int64_t baseY = prevY_ == kNoPosition ? 0 : prevY_;
      x = ClampStepPosition(baseX + TruncSteps(X));
      y = ClampStepPosition(baseY + TruncSteps(Y));
      z = ClampStepPosition(prevZ_ + TruncSteps(Z));
    }
    frame_.DeclareMove(MoveKind::kFeed);
    return frame_.StraightToolMove(prevX_, prevY_, prevZ_, x, y, z, reader_.speed());
  }

  RunFrame& frame_;
  CuttingRunState& state_;
  ZCommandReader reader_;
  int32_t prevX_ = kNoPosition;
  int32_t prevY_ = kNoPosition;
  int32_t prevZ_;
};

}  // namespace

void RunZCommandInterpreter(RunFrame& frame) { ZCommandInterpreter(frame).Run(); }

}  // namespace kelvora

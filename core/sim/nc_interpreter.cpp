#include "sim/nc_interpreter.h"

#include <cmath>

#include "sim/number_readers.h"
#include "sim/units.h"

namespace kelvora {
namespace {

// 1/60 as a 32-bit float: mm/min to mm/s.
constexpr float kPerMinute = 0.016666668f;

class NcInterpreter {
 public:
  explicit NcInterpreter(RunFrame& frame)
      : frame_(frame),
        stream_(frame.stream()),
        state_(frame.state()),
        matZ_(frame.workpiece().matZ),
        prevZ_(frame.workpiece().matZ),
        feed_(2.0f * static_cast<float>(frame.state().stepsPerMm)) {
    // No position yet: words of a relative first block count from the grid corner at the
    // top surface, which are the profile's origin in tool-path coordinates.
    runningX_ = static_cast<float>(state_.originStepsX);
    runningY_ = static_cast<float>(state_.originStepsY);
    runningZ_ = static_cast<float>(state_.originStepsZ);
  }

  void Run() {
    frame_.Begin();
    if (frame_.TakeResume()) {
      prevX_ = state_.resumeX;
      prevY_ = state_.resumeY;
      prevZ_ = state_.resumeZ;
      if (auto limit = frame_.FastForwardLimit()) Interpret(*limit, true);
      runningX_ = static_cast<float>(static_cast<int64_t>(prevX_) + state_.originStepsX);
      runningY_ = static_cast<float>(static_cast<int64_t>(prevY_) + state_.originStepsY);
      runningZ_ = static_cast<float>(static_cast<int64_t>(prevZ_) - matZ_ + state_.originStepsZ);
    }
    frame_.FinishStart();
    Interpret(0, false);
    frame_.End();
  }

 private:
  void Interpret(int32_t limit, bool fastForward) {
    while (stream_.remaining > limit) {
      char c = pending_;
      pending_ = 0;
      if (c == 0) c = stream_.Next();
      switch (c) {
        case '(':
          // Ends at the stream's end when the ')' never comes.
          while (!stream_.Exhausted() && stream_.Next() != ')') {
          }
          break;
        case 'F': {
          ReadNumber f = ReadNcNumber(stream_);
          feed_ = f.value * static_cast<float>(state_.stepsPerMm) * kPerMinute;
          pending_ = f.terminator;
          break;
        }
        case 'G': {
          ReadInteger g = ReadNcInteger(stream_);
          if (g.value == 90) absolute_ = true;
          if (g.value == 91) absolute_ = false;
          pending_ = g.terminator;
          break;
        }
        case 'X':
        case 'Y':
        case 'Z':
          AxisGroup(c, fastForward);
          if (!fastForward && Move()) return;
          break;
        default:
          break;
      }
    }
  }

  void AxisGroup(char c, bool fastForward) {
    const auto spm = static_cast<float>(state_.stepsPerMm);
    while (c == ' ' || c == 'X' || c == 'Y' || c == 'Z') {
      if (c == ' ') {
        c = stream_.Next();
        continue;
      }
      ReadNumber v = ReadNcNumber(stream_);
      if (!fastForward) {
        float& running = c == 'X' ? runningX_ : (c == 'Y' ? runningY_ : runningZ_);
        if (absolute_) {
          running = v.value * spm;
        } else {
          running += v.value * spm;
        }
      }
      c = v.terminator;
    }
    pending_ = c;
  }

  // Steps 2 to 6 of a Z-command triple, towards the position of the running coordinates.
  bool Move() {
    const int32_t x = ClampStepPosition(TruncSteps(runningX_ + 0.5f) - state_.originStepsX);
    const int32_t y = ClampStepPosition(TruncSteps(runningY_ + 0.5f) - state_.originStepsY);
    const int32_t z = ClampStepPosition(FloorSteps(runningZ_ + 0.5f) + matZ_ - state_.originStepsZ);
    return frame_.StraightToolMove(prevX_, prevY_, prevZ_, x, y, z, feed_);
  }

  RunFrame& frame_;
  ByteStream& stream_;
  CuttingRunState& state_;
  const int32_t matZ_;
  int32_t prevX_ = kNoPosition;
  int32_t prevY_ = kNoPosition;
  int32_t prevZ_;
  float runningX_ = 0.0f;  // tool-path coordinates in steps, before the origin is applied
  float runningY_ = 0.0f;
  float runningZ_ = 0.0f;
  bool absolute_ = true;
  float feed_;
  char pending_ = 0;
};

}  // namespace

void RunNcInterpreter(RunFrame& frame) { NcInterpreter(frame).Run(); }

}  // namespace kelvora

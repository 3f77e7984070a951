#include "sim/z_command_interpreter.h"

#include <cmath>

#include "sim/number_readers.h"
#include "sim/units.h"

namespace kelvora {
namespace {

class ZCommandInterpreter {
 public:
  explicit ZCommandInterpreter(RunFrame& frame)
      : frame_(frame),
        stream_(frame.stream()),
        state_(frame.state()),
        prevZ_(frame.workpiece().matZ),
        speed_(2.0f * static_cast<float>(frame.state().stepsPerMm)) {}

  void Run() {
    frame_.Begin();
    if (frame_.TakeResume()) {
      prevX_ = state_.resumeX;
      prevY_ = state_.resumeY;
      prevZ_ = state_.resumeZ;
      if (auto limit = frame_.FastForwardLimit()) Interpret(*limit, true);
    }
    frame_.FinishStart();
    Interpret(0, false);
    frame_.End();
  }

 private:
  // The command loop, run while more than `limit` bytes remain. Returns at a stop.
  void Interpret(int32_t limit, bool fastForward) {
    while (stream_.remaining > limit) {
      char c = pending_;
      pending_ = 0;
      if (c == 0) c = stream_.Next();
      switch (c) {
        case 'V':
          SpeedCommand();
          break;
        case 'Z':
          listOpen_ = true;
          if (Triple(fastForward)) return;
          break;
        case '!': {
          char next = stream_.Next();
          if (next == 'Z') {
            pending_ = stream_.Next();
          } else if (next == 'V') {
            char d = stream_.Next();
            if (d == 'Z') {
              SpeedCommand();
            } else {
              pending_ = d;
            }
          } else {
            pending_ = next;
          }
          break;
        }
        case ',':
          if (listOpen_) pending_ = 'Z';
          break;
        case '^': {
          char next = stream_.Next();
          if (next == 'P') {
            char d = stream_.Next();
            if (d == 'A') {
              absolute_ = true;
            } else if (d == 'R') {
              absolute_ = false;
            } else {
              pending_ = d;
            }
          } else if (next == 'V') {
            char d = stream_.Next();
            if (d == 'S') {
              SpeedCommand();
            } else {
              pending_ = d;
            }
          } else {
            pending_ = next;
          }
          break;
        }
        case ';':
          listOpen_ = false;
          break;
        default:
          break;
      }
    }
  }

  void SpeedCommand() {
    ReadNumber number = ReadDecimal(stream_);
    speed_ = number.value * static_cast<float>(state_.stepsPerMm);
    pending_ = number.terminator;
  }

  // One coordinate triple; true when the run was stopped after its move.
  bool Triple(bool fastForward) {
    const float X = ReadDecimal(stream_).value;
    const float Y = ReadDecimal(stream_).value;
    ReadNumber third = ReadDecimal(stream_);
    pending_ = third.terminator;
    if (fastForward) return false;

    const int32_t matZ = frame_.workpiece().matZ;
    int32_t x, y, z;
    if (absolute_) {
      x = ClampStepPosition(TruncSteps(X) - state_.originStepsX);
      y = ClampStepPosition(TruncSteps(Y) - state_.originStepsY);
      z = ClampStepPosition(matZ + TruncSteps(third.value) - state_.originStepsZ);
    } else {
      // Increments before any position start from the grid corner at the top surface
      // (previous Z starts there anyway) instead of from the no-position marker.
      const int64_t baseX = prevX_ == kNoPosition ? 0 : prevX_;
      const int64_t baseY = prevY_ == kNoPosition ? 0 : prevY_;
      x = ClampStepPosition(baseX + TruncSteps(X));
      y = ClampStepPosition(baseY + TruncSteps(Y));
      z = ClampStepPosition(prevZ_ + TruncSteps(third.value));
    }
    return frame_.StraightToolMove(prevX_, prevY_, prevZ_, x, y, z, speed_);
  }

  RunFrame& frame_;
  ByteStream& stream_;
  CuttingRunState& state_;
  int32_t prevX_ = kNoPosition;
  int32_t prevY_ = kNoPosition;
  int32_t prevZ_;
  bool absolute_ = true;
  float speed_;
  bool listOpen_ = false;
  char pending_ = 0;
};

}  // namespace

void RunZCommandInterpreter(RunFrame& frame) { ZCommandInterpreter(frame).Run(); }

}  // namespace kelvora

#include "sim/plotter_interpreter.h"

#include <cmath>
#include <cstdlib>

#include "sim/move_time.h"
#include "sim/number_readers.h"

namespace kelvora {
namespace {

class PlotterInterpreter {
 public:
  explicit PlotterInterpreter(RunFrame& frame)
      : frame_(frame),
        stream_(frame.stream()),
        state_(frame.state()),
        matZ_(frame.workpiece().matZ),
        currentDepth_(frame.workpiece().matZ),
        penDepth_(frame.workpiece().matZ),
        cuttingSpeed_(2.0f * static_cast<float>(frame.state().stepsPerMm)),
        plungeSpeed_(2.0f * static_cast<float>(frame.state().stepsPerMm)),
        travelSpeed_(static_cast<float>(kPlotterTravelSpeedMmPerS) * static_cast<float>(frame.state().stepsPerMm)) {}

  void Run() {
    frame_.Begin();
    if (frame_.TakeResume()) {
      reachedX_ = state_.resumeX;
      reachedY_ = state_.resumeY;
      currentX_ = static_cast<float>(static_cast<int64_t>(state_.resumeX) + state_.originStepsX);
      currentY_ = static_cast<float>(static_cast<int64_t>(state_.resumeY) + state_.originStepsY);
      currentDepth_ = state_.resumeZ;
      if (auto limit = frame_.FastForwardLimit()) Interpret(*limit, true);
      // An uninterrupted run would have reached its target at the stop; the fast-forward's
      // targets were computed from a position that never moved.
      targetX_ = currentX_;
      targetY_ = currentY_;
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
        case 'V':
          if (stream_.Next() == 'S') cuttingSpeed_ = ReadSpeed();
          break;
        case '!':
          Exclamation();
          break;
        case ';':
          penState_ = 0;
          break;
        case ',':
          if (penState_ == 1) {
            PenUpPair();
            if (Move(fastForward)) return;
          } else if (penState_ == 2) {
            PenDownPair(fastForward);
            if (Move(fastForward)) return;
          }
          break;
        case 'P': {
          if (!fastForward) frame_.sink().ClearCellsChanged();
          char next = stream_.Next();
          if (next == 'A') {
            absolute_ = true;
          } else if (next == 'R') {
            absolute_ = false;
          } else if (next == 'U') {
            PenUpPair();
          } else if (next == 'D') {
            PenDownPair(fastForward);
          }
          if (Move(fastForward)) return;
          break;
        }
        default:
          break;
      }
    }
  }

  float ReadSpeed() {
    ReadNumber number = ReadDecimal(stream_);
    pending_ = number.terminator;
    return number.value * static_cast<float>(state_.stepsPerMm);
  }

  void Exclamation() {
    char c = stream_.Next();
    if (c == 'V') {
      if (stream_.Next() == 'Z') {
        plungeSpeed_ = ReadSpeed();
      } else {
        pending_ = 'V';
      }
    } else if (c == 'P') {
      if (stream_.Next() == 'Z') {
        penDownDepth_ = TruncSteps(ReadDecimal(stream_).value);
        ReadNumber up = ReadDecimal(stream_);
        penUpDepth_ = TruncSteps(up.value);
        pending_ = up.terminator;
      } else {
        pending_ = 'P';
      }
    } else {
      pending_ = c;
    }
  }

  void ReadPair() {
    ReadNumber x = ReadDecimal(stream_);
    targetX_ = absolute_ ? x.value : currentX_ + x.value;
    if (x.terminator == ',') {
      ReadNumber y = ReadDecimal(stream_);
      targetY_ = absolute_ ? y.value : currentY_ + y.value;
      pending_ = y.terminator;
    } else {
      pending_ = x.terminator;
    }
  }

  void PenUpPair() {
    penDepth_ = ClampStepPosition(matZ_ + penUpDepth_);
    ReadPair();
    penState_ = 1;
  }

  void PenDownPair(bool fastForward) {
    penDepth_ = ClampStepPosition(matZ_ + penDownDepth_);
    if (!fastForward) {
      const auto depthChange = static_cast<float>(std::abs(static_cast<int64_t>(penDepth_) - currentDepth_));
      if (plungeSpeed_ > 0.0f) frame_.AddTime(depthChange / plungeSpeed_);
      if (frame_.accounting()) {
        frame_.sink().MoveWithAccounting({reachedX_, reachedY_, currentDepth_, reachedX_, reachedY_, penDepth_},
                                         plungeSpeed_);
      } else {
        frame_.sink().Stamp(reachedX_, reachedY_, static_cast<float>(penDepth_));
      }
    }
    ReadPair();
    penState_ = 2;
  }

  int32_t GridX(float v) const { return ClampStepPosition(TruncSteps(v + 0.5f) - state_.originStepsX); }
  int32_t GridY(float v) const { return ClampStepPosition(TruncSteps(v + 0.5f) - state_.originStepsY); }

  // The move after every 'P' command and ',' continuation, moving or not; true at a stop.
  bool Move(bool fastForward) {
    if (fastForward) return false;
    const int32_t x0 = GridX(currentX_), y0 = GridY(currentY_);
    const int32_t x1 = GridX(targetX_), y1 = GridY(targetY_);
    const float speed = penState_ == 2 ? cuttingSpeed_ : travelSpeed_;
    const double dx = static_cast<double>(x1) - x0;
    const double dy = static_cast<double>(y1) - y0;
    frame_.AddTime(MoveTime(static_cast<float>(std::sqrt(dx * dx + dy * dy)), speed, frame_.accelDistance()));

    const int32_t z = penDepth_;
    if (x1 != x0 || y1 != y0) {
      const StraightMove move{x0, y0, z, x1, y1, z};
      if (frame_.accounting()) {
        frame_.sink().MoveWithAccounting(move, speed);
      } else {
        frame_.sink().Move(move);
      }
    }
    if (frame_.AfterMove(x0, y0, x1, y1, z)) return true;
    reachedX_ = x1;
    reachedY_ = y1;
    currentDepth_ = penDepth_;
    currentX_ = targetX_;
    currentY_ = targetY_;
    return false;
  }

  RunFrame& frame_;
  ByteStream& stream_;
  CuttingRunState& state_;
  const int32_t matZ_;
  float currentX_ = 0.0f;  // tool-path coordinates, before the origin is applied
  float currentY_ = 0.0f;
  float targetX_ = 0.0f;
  float targetY_ = 0.0f;
  int32_t reachedX_ = 0;  // grid position of the last move's end: where a plunge goes
  int32_t reachedY_ = 0;
  int32_t currentDepth_;
  int32_t penDepth_;
  // Offsets from the top surface; a pen moved before any "!PZ" stays at the surface.
  int64_t penDownDepth_ = 0;
  int64_t penUpDepth_ = 0;
  bool absolute_ = true;
  int penState_ = 0;  // 0 none, 1 pen up, 2 pen down
  float cuttingSpeed_;
  float plungeSpeed_;
  const float travelSpeed_;
  char pending_ = 0;
};

}  // namespace

void RunPlotterInterpreter(RunFrame& frame) { PlotterInterpreter(frame).Run(); }

}  // namespace kelvora

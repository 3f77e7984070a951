#include "sim/gcode/gcode_cutting_run.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "sim/gcode/gcode_read_ahead.h"

namespace kelvora {
namespace {

using gcode::Point3;

class FrameMotionSink final : public gcode::MotionSink {
 public:
  FrameMotionSink(RunFrame& frame, const char* data, const gcode::StepMapping& steps, gcode::ToolChanger* changer,
                  gcode::MoveWatcher* watcher, int64_t skipMoves, int64_t moveLimit)
      : frame_(frame),
        data_(data),
        steps_(steps),
        changer_(changer),
        watcher_(watcher),
        skip_(skipMoves),
        moveLimit_(moveLimit) {
    at_ = steps.Home();
    tool_ = At(at_);
    if (skip_ == 0) Start();
  }

  bool Move(const Point3& to, double speed) override { return Go(to, speed, MoveKind::kFeed); }
  bool RapidMove(const Point3& to, double speed) override { return Go(to, speed, MoveKind::kRapid); }
  bool ArcChord(const Point3& to, double speed, double arcLength) override {
    const double steps = arcLength * steps_.stepsPerMm;
    return Go(to, speed, MoveKind::kFeed, steps < 3.0e38 ? static_cast<float>(steps) : 3.0e38f);
  }

  // `timedLength` (steps) is the length the move is timed by, when it is not the chord's.
  bool Go(const Point3& to, double speed, MoveKind kind, std::optional<float> timedLength = std::nullopt) {
    const ToolPosition next = At(to);
    if (moves_ >= moveLimit_) {
      overLimit_ = true;
      return true;
    }
    const Point3 from = at_;
    at_ = to;
    ++moves_;
    if (moves_ <= skip_) {
      tool_ = next;
      return false;
    }
    if (!started_) Start();
    if (watcher_ != nullptr) watcher_->Moving(from, to, speed);
    frame_.DeclareMove(kind);
    const auto stepsPerSecond = static_cast<float>(speed * steps_.stepsPerMm);
    if (!frame_.StraightToolMove(tool_, next, stepsPerSecond, frame_.stream().remaining, timedLength)) return false;
    // A stop inside the move counts it as not made: the resumed run makes it again, going on
    // from the step it had reached.
    frame_.state().resumeMoves = frame_.state().resumeSubMove >= 0 ? moves_ - 1 : moves_;
    return true;
  }

  void Dwell(double seconds) override {
    if (moves_ >= skip_) frame_.AddTime(seconds);
  }

  bool ChangeTool(int32_t number, std::string& error) override {
    return changer_ == nullptr || changer_->ChangeTool(number, error);
  }

  void LineStarted(int32_t /*offset*/, int32_t next) override {
    ByteStream& stream = frame_.stream();
    stream.cursor = data_ + next;
    stream.remaining = frame_.length() - next;
  }

  bool Poll() override {
    if (moves_ < skip_) return false;
    if (!frame_.PollStop(tool_.x, tool_.y, tool_.z)) return false;
    frame_.state().resumeMoves = moves_;
    return true;
  }

  bool overLimit() const { return overLimit_; }

  // The fast-forward is over (or there was none).
  void Start() {
    if (started_) return;
    started_ = true;
    frame_.FinishStart();
  }

 private:
  RunFrame& frame_;
  const char* data_;
  const gcode::StepMapping& steps_;
  gcode::ToolChanger* changer_;
  gcode::MoveWatcher* watcher_;
  const int64_t skip_;
  const int64_t moveLimit_;
  bool overLimit_ = false;
  // The move's end in whole steps; the program resumes by counting moves, so the tool-path
  // coordinates are those steps.
  ToolPosition At(const Point3& p) const {
    const int32_t x = steps_.X(p.x), y = steps_.Y(p.y), z = steps_.Z(p.z);
    return {x, y, z, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }

  int64_t moves_ = 0;
  bool started_ = false;
  ToolPosition tool_;  // the tool before the next move
  Point3 at_;          // the same in machine mm
};

}  // namespace

gcode::StandardGcodeEnd RunStandardGcode(RunFrame& frame, const gcode::StandardGcodeRun& run) {
  const char* data = frame.stream().cursor;
  const int32_t length = frame.length();
  CuttingRunState& state = frame.state();
  const Workpiece& workpiece = frame.workpiece();

  const gcode::StepMapping steps = gcode::StepMappingOf(state.stepsPerMm, state.originStepsX, state.originStepsY,
                                                        state.originStepsZ, workpiece.matZ);
  gcode::GcodeOptions options =
      gcode::OptionsFor(steps, workpiece.scale, workpiece.zoom, run.rapidSpeed, run.lineLimit, run.firstLine);
  options.lenient = run.lenient;
  options.toolTable = run.toolTable;
  options.findSubroutine = run.findSubroutine;
  options.setupToolDiameter = run.setupToolDiameter;

  frame.Begin();
  int64_t skip = 0;
  if (frame.TakeResume()) {
    if (state.resumeRemaining <= 0) {
      // The program had already ended: nothing is left to run.
      frame.FinishStart();
      frame.stream().remaining = 0;
      frame.End();
      return {};
    }
    if (frame.FastForwardLimit()) skip = state.resumeMoves;
  }
  FrameMotionSink sink(frame, data, steps, run.toolChanger, run.watcher, skip, run.moveLimit);
  gcode::GcodeOutcome outcome;
  int32_t line = 0;  // where the interpreter stood at the end
  if (length >= run.readAheadBytes && std::thread::hardware_concurrency() > 1) {
    // A big program is read on a thread of its own while this one cuts.
    gcode::ReadAheadSink ahead;
    gcode::GcodeInterpreter interpreter(data, length, options, ahead);
    gcode::ReadAheadEnd read = gcode::RunReadingAhead(interpreter, ahead, sink);
    outcome = std::move(read.outcome);
    line = read.line;
  } else {
    gcode::GcodeInterpreter interpreter(data, length, options, sink);
    outcome = interpreter.Run();
    line = interpreter.line();
  }
  sink.Start();
  if (run.toolChanger != nullptr) run.toolChanger->RestoreSetupTool();
  gcode::StandardGcodeEnd end;
  end.notices = outcome.notices;
  if (outcome.end == gcode::GcodeEnd::kFailed) end.error = outcome.error;
  if (sink.overLimit()) end.error = gcode::GcodeError{line, gcode::MoveLimitMessage(run.moveLimit)};
  if (outcome.end == gcode::GcodeEnd::kStopped && !sink.overLimit()) {
    // A stop on the last line still leaves the rest of that line (an arc's chords, a cycle's
    // holes) to resume.
    frame.stream().remaining = std::max(frame.stream().remaining, 1);
    state.resumeRemaining = std::max(state.resumeRemaining, 1);
  } else {
    // A program that ended or failed has nothing left to resume.
    frame.stream().remaining = 0;
  }
  frame.End();
  return end;
}

}  // namespace kelvora

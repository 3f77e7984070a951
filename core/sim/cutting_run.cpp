#include "sim/cutting_run.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/estimate.h"
#include "sim/gcode/gcode_cutting_run.h"
#include "sim/move_region.h"
#include "sim/move_time.h"
#include "sim/nc_interpreter.h"
#include "sim/plotter_interpreter.h"
#include "sim/units.h"
#include "sim/z_command_interpreter.h"

namespace kelvora {

void CuttingRunState::ResetForToolPath(int32_t resolution, int32_t length) {
  stepsPerMm = StepsPerMm(resolution);
  resumeRemaining = length;
  resumePending = 0;
  resumeMoves = 0;
  resumeSubMove = -1;
}

void CuttingRunState::RequestResume(int32_t length) {
  if (resumeRemaining < length) resumePending = 1;
}

int32_t ClampStepPosition(int64_t steps) {
  return static_cast<int32_t>(std::clamp<int64_t>(steps, -kMaxStepPosition, kMaxStepPosition));
}

int32_t ProgressShift(int32_t length) {
  if (length < 129) return 0;
  int32_t shift = 1;
  while ((length >> shift) > 128) ++shift;
  return shift;
}

RunFrame::RunFrame(Workpiece& workpiece, CuttingRunState& state, const char* data, int32_t length, float accelDistance,
                   bool zSmoothing, bool accounting, CuttingSink& sink, RunObserver& observer,
                   std::span<RunListener* const> listeners, int32_t threads)
    : workpiece_(workpiece),
      state_(state),
      stream_(data, std::max(length, 0)),
      length_(std::max(length, 0)),
      accelDistance_(accelDistance),
      zSmoothing_(zSmoothing),
      accounting_(accounting),
      sink_(sink),
      observer_(observer),
      listeners_(listeners),
      threads_(std::max(threads, 1)) {}

bool RunFrame::StopRequested() { return state_.stopRequested != 0 || observer_.CheckStopRequest() != 0; }

void RunFrame::Begin() {
  sink_.SetStopCheck(this);
  // An animated run repaints after every move from the cells as they are then.
  sink_.BeginRun(accounting_, zSmoothing_, state_.animateCutting ? 1 : threads_);
  shift_ = ProgressShift(length_);
  lastProgress_ = 0;
  observer_.BeginProgress("Cutting...", 0, length_ >> shift_, 1, 1);
  t_ = 0.0;
  nextMinuteMark_ = 60.0;
  moves_ = 0;
  stopped_ = false;
  observer_.SetBusy(true);
  state_.stopRequested = 0;
}

bool RunFrame::TakeResume() {
  if (!state_.resumePending) return false;
  state_.resumePending = 0;
  t_ = state_.resumeTime;
  resumeInside_ = state_.resumeSubMove >= 0;
  resumeSubMove_ = state_.resumeSubMove;
  resumeStep_ = state_.resumeStep;
  return true;
}

std::optional<int32_t> RunFrame::FastForwardLimit() const {
  if (state_.resumeRemaining < length_) return state_.resumeRemaining;
  return std::nullopt;
}

void RunFrame::FinishStart() {
  secondsBeforeCommand_ = t_;
  subMove_ = 0;
  if (accounting_) sink_.SetGraphScales();
}

void RunFrame::AddTime(double seconds) {
  if (seconds > 0.0 && seconds < std::numeric_limits<double>::infinity()) t_ += seconds;
}

void RunFrame::KeepResumeTime() {
  state_.resumeTime = t_;
  // A hostile tool path may claim more seconds than a float holds.
  state_.resumeSeconds = static_cast<float>(std::min(t_, static_cast<double>(std::numeric_limits<float>::max())));
}

void RunFrame::ReportMove(int32_t previousX, int32_t previousY, int32_t newX, int32_t newY, int32_t newZ) {
  if (listeners_.empty()) return;
  MoveCellsInput input;
  input.previousX = previousX;
  input.previousY = previousY;
  input.newX = newX;
  input.newY = newY;
  input.newZ = newZ;
  input.halfWidth = sink_.HalfWidth();
  input.zoom = workpiece_.zoom;
  input.scale = workpiece_.scale;
  input.matX = workpiece_.matX;
  input.matY = workpiece_.matY;
  input.matZ = workpiece_.matZ;
  MoveChange change = ComputeMoveCells(input);
  change.cellsChanged = !change.offGrid && sink_.CellsChanged();
  change.seconds = t_;
  for (RunListener* listener : listeners_) listener->MoveDone(change);
}

void RunFrame::ShowMinuteMarks() {
  // A tool path can claim years of cutting in one move (a crawling feed over a huge
  // distance); only the last minute mark passed is worth showing, so the marks are
  // skipped in one step instead of counted one by one.
  const double t = t_;
  if (!(nextMinuteMark_ <= t) || std::isinf(nextMinuteMark_)) return;
  const double lastMark = nextMinuteMark_ + 60.0 * std::floor((t - nextMinuteMark_) / 60.0);
  nextMinuteMark_ = lastMark + 60.0;
  observer_.SetElapsedTime(lastMark >= 2147483647.0 ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(lastMark));
}

bool RunFrame::StraightToolMove(ToolPosition& previous, const ToolPosition& next, float speed, int32_t commandStart,
                                std::optional<float> timedLength) {
  if (previous.x == kNoPosition || previous.y == kNoPosition) previous = next;
  sink_.ClearCellsChanged();
  const double dx = static_cast<double>(next.x) - previous.x;
  const double dy = static_cast<double>(next.y) - previous.y;
  const double dz = static_cast<double>(next.z) - previous.z;
  const auto length = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
  AddTime(MoveTime(timedLength.value_or(length), speed, accelDistance_));

  const StraightMove move{previous.x, previous.y, previous.z, next.x, next.y, next.z};
  if (accounting_) {
    if (!AccountingMove(move, speed)) return StopInsideMove(previous, commandStart, next.x, next.y, next.z);
  } else {
    sink_.Move(move);
  }
  if (AfterMove(previous.x, previous.y, next)) return true;
  previous = next;
  return false;
}

bool RunFrame::PollStop(int32_t x, int32_t y, int32_t z) {
  const int32_t position = (length_ - stream_.remaining) >> shift_;
  if (position != lastProgress_) {
    lastProgress_ = position;
    observer_.StepProgress(position);
  }
  if (state_.stopRequested || observer_.CheckStopRequest() != 0) {
    state_.resumeX = x;
    state_.resumeY = y;
    state_.resumeZ = z;
    KeepResumeTime();
    state_.resumeRemaining = stream_.remaining;
    state_.resumeSubMove = -1;
    stopped_ = true;
    return true;
  }
  return false;
}

bool RunFrame::AfterMove(int32_t previousX, int32_t previousY, const ToolPosition& reached) {
  ++moves_;
  if (state_.animateCutting) ReportMove(previousX, previousY, reached.x, reached.y, reached.z);
  ShowMinuteMarks();
  const int32_t position = (length_ - stream_.remaining) >> shift_;
  if (position != lastProgress_) {
    lastProgress_ = position;
    observer_.StepProgress(position);
  }
  const bool stepDone = state_.stopAfterMoves > 0 && moves_ >= state_.stopAfterMoves;
  if (state_.stopRequested || stepDone || observer_.CheckStopRequest() != 0) {
    state_.KeepResumePosition(reached);
    KeepResumeTime();
    state_.resumeRemaining = stream_.remaining;
    state_.resumeSubMove = -1;
    stopped_ = true;
    return true;
  }
  secondsBeforeCommand_ = t_;
  subMove_ = 0;
  resumeInside_ = false;
  return false;
}

bool RunFrame::AccountingMove(const StraightMove& move, float speed) {
  int64_t firstStep = 0;
  if (resumeInside_) {
    if (subMove_ < resumeSubMove_) {
      ++subMove_;  // done before the stop
      return true;
    }
    firstStep = resumeStep_;
    resumeInside_ = false;
  }
  const int64_t stoppedAt = sink_.MoveWithAccounting(move, speed, firstStep);
  if (stoppedAt < 0) {
    ++subMove_;
    return true;
  }
  stoppedSubMove_ = subMove_;
  stoppedStep_ = stoppedAt;
  return false;
}

bool RunFrame::StopInsideMove(const ToolPosition& start, int32_t commandStart, int32_t newX, int32_t newY,
                              int32_t newZ) {
  // The cells lowered so far are shown.
  if (state_.animateCutting) ReportMove(start.x, start.y, newX, newY, newZ);
  t_ = secondsBeforeCommand_;
  state_.KeepResumePosition(start);
  KeepResumeTime();
  state_.resumeRemaining = commandStart;
  state_.resumeSubMove = stoppedSubMove_;
  state_.resumeStep = stoppedStep_;
  stopped_ = true;
  return true;
}

void RunFrame::End() {
  sink_.FinishRun();
  sink_.SetStopCheck(nullptr);
  if (!stopped_) state_.resumeSubMove = -1;
  if (stream_.Exhausted() && !stopped_) state_.resumeRemaining = 0;
  observer_.SetElapsedTime(NearestSecond(t_));
  observer_.EndProgress();
  observer_.SetBusy(false);
}

void RunInterpreter(CommandSet set, RunFrame& frame) {
  switch (set) {
    case kZCommandSet:
      RunZCommandInterpreter(frame);
      break;
    case kPlotterSet:
      RunPlotterInterpreter(frame);
      break;
    case kNcCodeSet:
      RunNcInterpreter(frame);
      break;
    case kStandardGcodeSet:
      RunStandardGcode(frame, gcode::StandardGcodeRun{});
      break;
  }
}

CuttingRunResult RunCutting(CuttingRunState& state, const CuttingRunRequest& request) {
  CuttingRunResult result;
  const int32_t length = std::max(request.length, 0);
  if (request.standardGcode) {
    // An empty program has nothing to run, like a stream without a command set.
    if (length == 0 || request.data == nullptr) return result;
    result.commandSet = kStandardGcodeSet;
  } else {
    result.commandSet = DetectCommandSet(request.data, length);
  }
  if (!result.commandSet) return result;

  Workpiece& workpiece = request.workpiece;
  const CuttingProfile& profile = request.profile;
  const auto spm = static_cast<float>(state.stepsPerMm);
  state.originStepsX = ClampStepPosition(NearestStep(spm * profile.originX) + workpiece.zoomOffsetX);
  state.originStepsY = ClampStepPosition(NearestStep(spm * profile.originY) + workpiece.zoomOffsetY);
  state.originStepsZ = ClampStepPosition(NearestStep(spm * profile.originZ));

  request.observer.SetElapsedTime(0);
  if (request.hooks != nullptr) request.hooks->RunStarting();
  for (RunListener* listener : request.listeners) listener->RunStarting(workpiece, request.look);

  RunFrame frame(workpiece, state, request.data, length, profile.accelDistance, request.zSmoothing, request.accounting,
                 request.sink, request.observer, request.listeners, request.threads);
  if (*result.commandSet == kStandardGcodeSet) {
    gcode::StandardGcodeRun run;
    run.rapidSpeed = gcode::RapidSpeedOf(profile);
    run.toolChanger = request.toolChanger;
    run.watcher = request.gcodeWatcher;
    run.lineLimit = request.gcodeLineLimit;
    run.moveLimit = request.gcodeMoveLimit;
    run.firstLine = request.firstLine;
    run.lenient = request.gcodeLenient;
    run.toolTable = request.toolTable;
    run.findSubroutine = request.gcodeSubroutines;
    run.setupToolDiameter = profile.toolDiameter;
    run.readAheadBytes = request.gcodeReadAheadBytes;
    gcode::StandardGcodeEnd end = RunStandardGcode(frame, run);
    result.gcodeError = std::move(end.error);
    result.gcodeNotices = std::move(end.notices);
  } else {
    RunInterpreter(*result.commandSet, frame);
  }

  if (request.hooks != nullptr) request.hooks->RunFinished();
  const bool animated = state.animateCutting != 0;
  for (RunListener* listener : request.listeners) listener->RunFinished(animated);

  result.seconds = frame.seconds();
  result.movesExecuted = frame.movesExecuted();
  result.stopped = frame.stopped();
  result.needsFullRedraw = state.animateCutting == 0;
  return result;
}

}  // namespace kelvora

#include "sim/dry_run.h"

#include <map>

#include "sim/footprint.h"
#include "sim/gcode/gcode_cutting_run.h"
#include "sim/run_observer.h"

namespace kelvora {
namespace {

class TraceSink final : public NullCuttingSink {
 public:
  explicit TraceSink(std::vector<TracedMove>& moves) : moves_(moves) {}
  void NextMove(MoveKind kind, int32_t) override { kind_ = kind; }
  void Move(const StraightMove& move) override {
    if (move.x0 != move.x1 || move.y0 != move.y1) moves_.push_back({move, kind_});
  }

 private:
  std::vector<TracedMove>& moves_;
  MoveKind kind_ = MoveKind::kFeed;
};

// Stops the dry run at the first stop check that comes after a move whose command ends on the
// line asked for. That is the check right after the move: the frame checks after every move
// before anything else is read (the standard G-code run also checks between lines, but never
// between a move and its own check).
class LineWatch final : public NullCuttingSink, public NullRunObserver {
 public:
  LineWatch(LineCounter& lines, int32_t commandStart, int32_t line)
      : lines_(lines), commandStart_(commandStart), line_(line) {}
  void NextMove(MoveKind, int32_t bytesRead) override {
    bytesRead_ = bytesRead;
    declared_ = true;
  }
  int CheckStopRequest() override {
    return declared_ && lines_.PlaceOfCommand(commandStart_, bytesRead_).line >= line_ ? 1 : 0;
  }

 private:
  LineCounter& lines_;
  const int32_t commandStart_;
  const int32_t line_;
  int32_t bytesRead_ = 0;
  bool declared_ = false;
};

// Records the moves of a dry run in the accounting form, which hands over every move with its
// speed; standard G-code also tells it each move in mm and each change of tool.
class TraceRecorder final : public NullCuttingSink, public gcode::MoveWatcher, public gcode::ToolChanger {
 public:
  // `run` is the state the dry run goes through: it holds the origin once the run has begun.
  TraceRecorder(const gcode::ToolTable& tools, const CuttingProfile& profile, const CuttingRunState& run,
                std::optional<CommandSet> set, int32_t matZ, int32_t scale, int32_t zoom,
                const std::function<void(const TraceEntry&)>& each)
      : tools_(tools),
        profile_(profile),
        run_(run),
        plotter_(set == kPlotterSet),
        matZ_(matZ),
        scale_(scale),
        zoom_(zoom),
        each_(each) {}

  void NextMove(MoveKind kind, int32_t bytesRead) override {
    kind_ = kind;
    bytesRead_ = bytesRead;
  }
  int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t) override {
    TraceEntry entry;
    entry.bytesRead = bytesRead_;
    entry.kind = kind_ == MoveKind::kRapid    ? (plotter_ ? TraceKind::kPenUp : TraceKind::kRapid)
                 : kind_ == MoveKind::kPlunge ? TraceKind::kPlunge
                                              : TraceKind::kFeed;
    entry.tool = tool_;
    entry.steps = move;
    if (watched_) {
      entry.fromMm = from_;
      entry.toMm = to_;
      entry.feed = watchedSpeed_;
      watched_ = false;
    } else {
      entry.fromMm = InMm(move.x0, move.y0, move.z0);
      entry.toMm = InMm(move.x1, move.y1, move.z1);
      entry.feed = static_cast<double>(speed) / StepsPerMm();
    }
    ++moves;
    each_(entry);
    return -1;
  }

  void Moving(const gcode::Point3& from, const gcode::Point3& to, double speed) override {
    from_ = {from.x, from.y, from.z};
    to_ = {to.x, to.y, to.z};
    watchedSpeed_ = speed;
    watched_ = true;
  }

  // As the cutting run's tool changer decides, without keeping the footprints.
  bool ChangeTool(int32_t number, std::string& error) override {
    if (!tools_.empty()) {
      const auto entry = tools_.find(number);
      if (entry == tools_.end() && number == 0) {
        tool_ = 0;  // the tool of Tool Setup, as a run takes it
        return true;
      }
      if (entry == tools_.end()) {
        error = "tool " + std::to_string(number) + " is not in the tool table";
        return false;
      }
      auto fits = fits_.find(number);
      if (fits == fits_.end()) {
        Footprint footprint;
        const bool built =
            footprint.Build(gcode::ProfileWithTool(profile_, entry->second), run_.stepsPerMm, scale_, zoom_);
        fits = fits_.emplace(number, built).first;
      }
      if (!fits->second) {
        error = "tool " + std::to_string(number) + " is too wide to simulate";
        return false;
      }
    }
    tool_ = number;
    return true;
  }
  void RestoreSetupTool() override {}

  int64_t moves = 0;

 private:
  double StepsPerMm() const { return run_.stepsPerMm > 0 ? run_.stepsPerMm : 40; }
  // The classic sets' steps taken back through the origin of the run. The plotter's depths
  // are the pen's offset from the top surface, without the origin.
  TracePoint InMm(int32_t x, int32_t y, int32_t z) const {
    const double spm = StepsPerMm();
    const int32_t zOrigin = plotter_ ? 0 : run_.originStepsZ;
    return {(static_cast<double>(x) + run_.originStepsX) / spm, (static_cast<double>(y) + run_.originStepsY) / spm,
            (static_cast<double>(z) - matZ_ + zOrigin) / spm};
  }

  const gcode::ToolTable& tools_;
  const CuttingProfile& profile_;
  const CuttingRunState& run_;
  const bool plotter_;
  const int32_t matZ_, scale_, zoom_;
  const std::function<void(const TraceEntry&)>& each_;
  std::map<int32_t, bool> fits_;  // whether each tool's footprint could be built
  MoveKind kind_ = MoveKind::kFeed;
  int32_t bytesRead_ = 0;
  int32_t tool_ = 0;
  bool watched_ = false;
  TracePoint from_, to_;
  double watchedSpeed_ = 0.0;
};

struct DryRunExtras {
  bool accounting = false;
  gcode::ToolChanger* toolChanger = nullptr;
  gcode::MoveWatcher* watcher = nullptr;
};

CuttingRunResult Run(CuttingRunState& copy, const DryRunInput& input, CuttingSink& sink, RunObserver& observer,
                     const DryRunExtras& extras) {
  copy.animateCutting = 0;
  copy.stopRequested = 0;
  copy.stopAfterMoves = 0;
  copy.RequestResume(input.length);
  CuttingRunRequest request{.workpiece = input.workpiece,
                            .profile = input.profile,
                            .data = input.data,
                            .length = input.length,
                            .zSmoothing = input.zSmoothing,
                            .accounting = extras.accounting,
                            .sink = sink,
                            .observer = observer,
                            .standardGcode = input.standardGcode,
                            .toolChanger = extras.toolChanger,
                            .gcodeWatcher = extras.watcher,
                            .firstLine = input.firstLine,
                            .gcodeLenient = input.gcodeLenient,
                            .toolTable = input.toolTable,
                            .gcodeSubroutines = input.gcodeSubroutines};
  return RunCutting(copy, request);
}

CuttingRunResult Run(const CuttingRunState& state, const DryRunInput& input, CuttingSink& sink, RunObserver& observer) {
  CuttingRunState copy = state;
  return Run(copy, input, sink, observer, {});
}

}  // namespace

std::vector<TracedMove> TraceToolPath(const CuttingRunState& state, const DryRunInput& input) {
  std::vector<TracedMove> moves;
  TraceSink sink(moves);
  NullRunObserver observer;
  // The whole path: a fresh run from the start, whatever the state would resume.
  CuttingRunState fresh = state;
  fresh.resumeRemaining = input.length;
  fresh.resumePending = 0;
  Run(fresh, input, sink, observer);
  return moves;
}

const char* TraceKindName(TraceKind kind) {
  switch (kind) {
    case TraceKind::kFeed:
      return "feed";
    case TraceKind::kRapid:
      return "rapid";
    case TraceKind::kPlunge:
      return "plunge";
    case TraceKind::kPenUp:
      return "pen-up";
  }
  return "feed";
}

TraceEnd TraceEveryMove(const CuttingRunState& state, const DryRunInput& input, const gcode::ToolTable& tools,
                        const std::function<void(const TraceEntry&)>& each) {
  const Workpiece& workpiece = input.workpiece;
  CuttingRunState copy = state;
  copy.resumeRemaining = input.length;
  copy.resumePending = 0;
  // Asked ahead of the run, as the run asks it, for the kinds of the plotter's moves.
  const std::optional<CommandSet> set =
      input.standardGcode ? std::optional<CommandSet>(kStandardGcodeSet) : DetectCommandSet(input.data, input.length);
  TraceRecorder recorder(tools, input.profile, copy, set, workpiece.matZ, workpiece.scale, workpiece.zoom, each);
  NullRunObserver observer;
  const CuttingRunResult result =
      Run(copy, input, recorder, observer, {.accounting = true, .toolChanger = &recorder, .watcher = &recorder});
  return {result.commandSet, result.gcodeError, recorder.moves};
}

FullTrace TraceEveryMove(const CuttingRunState& state, const DryRunInput& input, const gcode::ToolTable& tools) {
  FullTrace trace;
  const TraceEnd end =
      TraceEveryMove(state, input, tools, [&trace](const TraceEntry& move) { trace.moves.push_back(move); });
  trace.commandSet = end.commandSet;
  trace.gcodeError = end.gcodeError;
  return trace;
}

std::optional<int64_t> MovesBeforeLine(const CuttingRunState& state, const DryRunInput& input, LineCounter& lines,
                                       int32_t commandStart, int32_t line) {
  LineWatch watch(lines, commandStart, line);
  const CuttingRunResult result = Run(state, input, watch, watch);
  // The move that reached the line was counted before its check stopped the run.
  if (!result.stopped) return std::nullopt;
  return result.movesExecuted - 1;
}

}  // namespace kelvora

#include "sim/dry_run.h"

#include "sim/run_observer.h"

namespace kelvora {
namespace {

// A sink that cuts nothing. Its footprint has no width: the dry run reports no moves to
// listeners anyway.
class WatchingSink : public CuttingSink {
 public:
  void BeginRun(bool, bool, int32_t) override {}
  void FinishRun() override {}
  void SetGraphScales() override {}
  void ClearCellsChanged() override {}
  bool CellsChanged() const override { return false; }
  void Move(const StraightMove&) override {}
  int64_t MoveWithAccounting(const StraightMove&, float, int64_t) override { return -1; }
  void Stamp(int32_t, int32_t, float) override {}
  int32_t HalfWidth() const override { return 0; }
};

class TraceSink final : public WatchingSink {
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
class LineWatch final : public WatchingSink, public NullRunObserver {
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

CuttingRunResult Run(const CuttingRunState& state, const DryRunInput& input, CuttingSink& sink, RunObserver& observer) {
  CuttingRunState copy = state;
  copy.animateCutting = 0;
  copy.stopRequested = 0;
  copy.stopAfterMoves = 0;
  copy.RequestResume(input.length);
  CuttingRunRequest request{.workpiece = input.workpiece,
                            .profile = input.profile,
                            .data = input.data,
                            .length = input.length,
                            .zSmoothing = input.zSmoothing,
                            .sink = sink,
                            .observer = observer,
                            .standardGcode = input.standardGcode,
                            .firstLine = input.firstLine,
                            .gcodeLenient = input.gcodeLenient};
  return RunCutting(copy, request);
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

std::optional<int64_t> MovesBeforeLine(const CuttingRunState& state, const DryRunInput& input, LineCounter& lines,
                                       int32_t commandStart, int32_t line) {
  LineWatch watch(lines, commandStart, line);
  const CuttingRunResult result = Run(state, input, watch, watch);
  // The move that reached the line was counted before its check stopped the run.
  if (!result.stopped) return std::nullopt;
  return result.movesExecuted - 1;
}

}  // namespace kelvora

#include "sim/dry_run.h"

#include "sim/run_observer.h"

namespace kelvora {
namespace {

// A sink that cuts nothing. Its footprint has no width: the dry run reports no moves to
// listeners anyway.
class WatchingSink : public CuttingSink {
 public:
  void BeginRun(bool, bool) override {}
  void SetGraphScales() override {}
  void ClearCellsChanged() override {}
  bool CellsChanged() const override { return false; }
  void Move(const StraightMove&) override {}
  void MoveWithAccounting(const StraightMove&, float) override {}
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

// Counts the moves through the stop check that follows each of them, and stops the dry run
// at the first move whose command ends on the line asked for.
class LineWatch final : public WatchingSink, public NullRunObserver {
 public:
  LineWatch(LineCounter& lines, int32_t commandStart, int32_t line)
      : lines_(lines), commandStart_(commandStart), line_(line) {}
  void NextMove(MoveKind, int32_t bytesRead) override { bytesRead_ = bytesRead; }
  int CheckStopRequest() override {
    if (lines_.PlaceOfCommand(commandStart_, bytesRead_).line >= line_) {
      found_ = movesBefore_;
      return 1;
    }
    ++movesBefore_;
    return 0;
  }
  std::optional<int64_t> found() const { return found_; }

 private:
  LineCounter& lines_;
  const int32_t commandStart_;
  const int32_t line_;
  int32_t bytesRead_ = 0;
  int64_t movesBefore_ = 0;
  std::optional<int64_t> found_;
};

void Run(const CuttingRunState& state, const DryRunInput& input, CuttingSink& sink, RunObserver& observer) {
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
                            .observer = observer};
  RunCutting(copy, request);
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
  Run(state, input, watch, watch);
  return watch.found();
}

}  // namespace kelvora

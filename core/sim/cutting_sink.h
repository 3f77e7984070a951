#pragma once
// Seam between the interpreters and the material removal. An interpreter turns commands into
// straight moves of the tool tip (whole machine steps, x and y relative to the grid corner,
// z above the workpiece bottom) and hands them here; the footprint routines implement it,
// tests record the moves.

#include <cstdint>

namespace kelvora {

// What a move is on the machine: a feed move cuts on purpose; a rapid move (a plotter pen-up
// move, an NC G0 move) travels at full speed and is meant to stay clear of the material; a
// plunge is the plotter's pen going down onto the material (a feed move of its own kind).
enum class MoveKind : uint8_t { kFeed, kRapid, kPlunge };

struct StraightMove {
  int32_t x0, y0, z0;
  int32_t x1, y1, z1;
  bool operator==(const StraightMove&) const = default;
};

// What a sink asks between the steps of a move that takes long (the accounting form stamps
// every step, and a plunge may have millions).
class StopCheck {
 public:
  virtual ~StopCheck() = default;
  // Pumps pending events first; true when the run is to stop now.
  virtual bool StopRequested() = 0;
};

class CuttingSink {
 public:
  virtual ~CuttingSink() = default;

  // The run's stop check for long moves, given at the start of a run and taken back (null)
  // at its end. A sink that never takes long may ignore it.
  virtual void SetStopCheck(StopCheck* /*check*/) {}

  // Start of a cutting run: footprint cache keys and row/column windows to -1, cached depth
  // to matZ. accounting selects the accounting form for the whole run; graph state restarts.
  // threads >= 1 lets the sink hold work back (threads > 1: whole moves, applied later in
  // batches on that many threads): the run offers it only when nothing looks at the cells
  // between moves (no animation) but through BringInHeldMoves, and FinishRun brings every
  // move in. threads 0: every move has lowered its cells on return.
  virtual void BeginRun(bool accounting, bool zSmoothing, int32_t threads) = 0;
  // End of a run, also after a stop: every move handed over has lowered its cells on return.
  virtual void FinishRun() = 0;
  // Within a run, for whoever reads the cells between moves: every move handed over so far
  // has lowered its cells on return.
  virtual void BringInHeldMoves() {}
  // After the fast-forward of a resumed accounting run: hand the graphs their scale.
  virtual void SetGraphScales() = 0;

  // cellsChanged: cleared before each move of an animated run, set when any cell was lowered.
  virtual void ClearCellsChanged() = 0;
  virtual bool CellsChanged() const = 0;

  // Normal form of a straight move (skips moves wholly above the top surface).
  virtual void Move(const StraightMove& move) = 0;
  // Accounting form: full stamps at every step, graph samples; speed in steps per second.
  // Stamps from step `firstStep` of the move on (0: all of it; a resumed run goes on with a
  // move that was stopped inside). Returns the step before which the stop check stopped it,
  // or -1 when the move is complete.
  virtual int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep = 0) = 0;
  // One plain stamp (the plotter's plunge in the normal form).
  virtual void Stamp(int32_t x, int32_t y, float z) = 0;

  // Footprint half-width R in cells (move regions are widened by R + 1).
  virtual int32_t HalfWidth() const = 0;

  // Told before every move of a run (also one that only takes time) and before a plotter
  // plunge: what kind of move the calls that follow belong to, and how many bytes of the
  // tool path had been read when it was decided. Sinks that only cut ignore it.
  virtual void NextMove(MoveKind /*kind*/, int32_t /*bytesRead*/) {}
};

// Passes every call on to `next`: the base of the sinks that sit in front of the removal to
// watch or measure its moves, so that each overrides only the calls it looks at.
class ForwardingCuttingSink : public CuttingSink {
 public:
  // `next` is borrowed and must outlive this sink.
  explicit ForwardingCuttingSink(CuttingSink& next) : next_(next) {}

  void SetStopCheck(StopCheck* check) override { next_.SetStopCheck(check); }
  void BeginRun(bool accounting, bool zSmoothing, int32_t threads) override {
    next_.BeginRun(accounting, zSmoothing, threads);
  }
  void FinishRun() override { next_.FinishRun(); }
  void BringInHeldMoves() override { next_.BringInHeldMoves(); }
  void SetGraphScales() override { next_.SetGraphScales(); }
  void ClearCellsChanged() override { next_.ClearCellsChanged(); }
  bool CellsChanged() const override { return next_.CellsChanged(); }
  void Move(const StraightMove& move) override { next_.Move(move); }
  int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep = 0) override {
    return next_.MoveWithAccounting(move, speed, firstStep);
  }
  void Stamp(int32_t x, int32_t y, float z) override { next_.Stamp(x, y, z); }
  int32_t HalfWidth() const override { return next_.HalfWidth(); }
  void NextMove(MoveKind kind, int32_t bytesRead) override { next_.NextMove(kind, bytesRead); }

 protected:
  CuttingSink& next() const { return next_; }

 private:
  CuttingSink& next_;
};

// Cuts nothing: the base of the dry runs, which only watch the moves. Its footprint has no
// width; a dry run reports no moves to listeners anyway.
class NullCuttingSink : public CuttingSink {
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

}  // namespace kelvora

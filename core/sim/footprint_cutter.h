#pragma once
// The footprint primitives (stamps, row and column sweeps, cross-section fills) and the two
// forms of a straight move built from them (straight_moves.cpp), over one rectangle of the
// grid.
//
// What decides which primitive applies where in the normal form (the footprint cache, the
// row and column windows, the steps of a move) depends on the moves only, never on the
// heights, so several cutters fed the same moves from the same state make the same decisions. Each lowers only
// the cells inside its own clip rectangle; together, cutters over disjoint rectangles that
// cover the grid lower every cell exactly as one cutter over the whole grid does, because a
// cell ends at the minimum of what is applied to it in any order.
//
// Every placement visits only the cells it can lower: those under a cutting part of the
// footprint (when the kNoCut value cannot reach the highest cell) that the previous
// placement, one cell away at most and no deeper, does not already cover as low.
//
// Between BeginRun and the end of a run, nothing but cutters may change the heights, and
// they only lower them. Nothing is allocated after BeginRun but when the footprint changes.

#include <cstdint>
#include <vector>

#include "sim/cut_line_record.h"
#include "sim/cutting_sink.h"
#include "sim/footprint.h"
#include "sim/footprint_spans.h"
#include "sim/graph_sampler.h"
#include "sim/removal_kernels.h"
#include "sim/workpiece.h"

namespace kelvora {

// Raster column ranges of a row sweep (raster row ranges of a column sweep).
enum class SweepRange {
  kFull,       // [0, w)
  kLowerHalf,  // [0, R)
  kLowerBand,  // [band width, R)
  kUpperHalf,  // [R, w)
  kUpperBand,  // [R, w - band width)
};

// Material taken by one stamp with accounting, in dots^3 and dots.
struct StampAccount {
  float volume = 0.0f;
  float usedLength = 0.0f;
};

// Grid cells [left, right) x [bottom, top).
struct CellClip {
  int64_t left = 0;
  int64_t bottom = 0;
  int64_t right = 0;
  int64_t top = 0;
};

class FootprintCutter {
 public:
  // All borrowed; they must outlive the cutter.
  FootprintCutter(Workpiece& workpiece, const Footprint& footprint, const FootprintSpans& spans);

  // Start of a run: cache keys and windows invalid, cached depth matZ, no previous placement.
  // highestHeight bounds every cell for the whole run. Takes the scratch memory of a stamp.
  void BeginRun(bool zSmoothing, float highestHeight);
  // Takes the scratch memory for the footprint as it is now, with its spans (when it was
  // rebuilt without a new run); BeginRun takes the memory too.
  void FitFootprint(const FootprintSpans& spans);
  // Cuts with another footprint, with its spans, from now on (a tool change within a run): the
  // footprint cache and the row and column windows start afresh.
  void UseFootprint(const Footprint& footprint, const FootprintSpans& spans);
  void SetClip(const CellClip& clip) { clip_ = clip; }
  // The decisions taken so far (cache, windows, previous placement) from another cutter.
  void CopyDecisions(const FootprintCutter& other);
  // Whether the footprint cache and the row and column windows are as another cutter's.
  bool SameDecisions(const FootprintCutter& other) const;
  // The graph sampling fed by the accounting form; null for none.
  void SetGraphs(GraphSampler* graphs) { graphs_ = graphs; }
  // The record that every lowered cell is marked in from now on, with the mark of the move
  // being cut (SetMark); null for none (the quick loops).
  void SetLineRecord(CutLineRecord* record) { marking_.record = record; }
  void SetMark(uint32_t mark) { marking_.mark = mark; }

  bool Ready() const;
  bool cellsChanged() const { return cellsChanged_; }
  void ClearCellsChanged() { cellsChanged_ = false; }

  // Straight moves: the normal form and the accounting form (speed in steps per second),
  // which stamps from step firstStep on and returns the step before which the stop check
  // stopped it, or -1 when the move is complete.
  void Move(const StraightMove& move);
  int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep = 0);
  // The run's stop check, asked between the steps of a long accounting move; null for none.
  void SetStopCheck(StopCheck* check) { stopCheck_ = check; }
  // Whether a move (or a plain stamp, x0 = x1 and y0 = y1) of the normal form can lower a
  // cell inside the clip.
  bool Reaches(const StraightMove& move) const;
  // The decisions a move of the normal form (a plain stamp at z) leaves behind, taken without
  // its steps, for a move that cannot reach the clip: the window it makes current and what
  // its last step leaves in the cache.
  void PassOver(const StraightMove& move);
  void PassOverStamp(int32_t x, int32_t y, float z);

  // Primitives. Positions in machine steps, depths z in (possibly fractional) steps.
  void Stamp(int32_t x, int32_t y, float z);
  StampAccount StampWithAccounting(int32_t x, int32_t y, float z);
  // One accounting step: stamp with accounting, then the graph sampling with `seconds`.
  void AccountingStep(int32_t x, int32_t y, float z, float seconds);
  void MakeRowWindowCurrent(int32_t y);
  void MakeColumnWindowCurrent(int32_t x);
  int32_t RowWindowCount() const { return rowWindow_.count; }
  int32_t ColumnWindowCount() const { return columnWindow_.count; }
  // Sweeps use the current row (column) window.
  void Sweep(bool alongY, int32_t position, float z, SweepRange range);
  // Cross-section fill between a < b at the cached depth, along a row (or a column).
  void Fill(bool alongY, int32_t a, int32_t b);
  // Make the next stamp or sweep apply whatever its key.
  void ClearColumnKey() { columnKeyValid_ = false; }
  void ClearRowKey() { rowKeyValid_ = false; }

 private:
  struct Window {
    bool valid = false;
    int32_t key = 0;          // position in steps it was made for
    int64_t firstGrid = 0;    // first grid row (column)
    int32_t firstRaster = 0;  // first raster row (column)
    int32_t count = 0;        // rows (columns) inside the grid
    bool operator==(const Window&) const = default;
  };
  // Raster rows [r0, r1) x columns [c0, c1) with raster cell (0, 0) over grid cell
  // (left, bottom), at depth zd in dots.
  struct Placement {
    int64_t left, bottom;
    int32_t r0, r1, c0, c1;
    float zd;
  };
  // What a placement's spans depend on, but for its corner.
  struct PlanKey {
    int64_t rowFirst, rowEnd, columnFirst, columnEnd;  // cut by the grid
    int32_t r0, r1, c0, c1;
    int64_t dx, dy;
    int32_t previousR0, previousR1, previousC0, previousC1;
    bool nextToPrevious, cuttingPartOnly;
    bool operator==(const PlanKey&) const = default;
  };
  struct StepBounds {
    int64_t low, high;  // positions outside [low, high] cannot reach the grid
  };

  int64_t Cell(int64_t p) const;
  float Dots(float z) const;
  StepBounds BoundsFor(int32_t cells) const;
  void MakeWindow(Window& window, int32_t position, int32_t cells);
  bool CacheHit(int64_t column, int64_t row, float z);
  void SetCache(int64_t column, int64_t row, float z);
  void RangeOf(SweepRange range, int32_t& first, int32_t& end) const;
  // The spans of the cells a placement can lower, inside the grid; returns their count and
  // points `spans` at them.
  int32_t PlanSpans(const Placement& p, const CellSpan*& spans);
  void ForgetPlans();
  // The frame of the placement's spans, cut to the clip; false when it misses the clip.
  bool FrameOf(const Placement& p, SpanFrame& frame) const;
  void Apply(const Placement& p);
  StampAccount ApplyWithAccounting(const Placement& p);
  void FitFootprint();
  template <bool kAccounting>
  StampAccount StampImpl(int32_t x, int32_t y, float z);
  void AxisMove(bool alongY, const StraightMove& move);
  void LineSteps(const StraightMove& move, bool accounting, float seconds);
  void VerticalAccounting(const StraightMove& move, float seconds);
  bool StopBetweenSteps();
  // Steps done + 1 .. steps of a plunge at (x, y) from z0 (step i at depth z0 - i) that lower
  // nothing or repeat the account of an earlier step of theirs (accounting_plunge.cpp): the
  // graphs are given every step's account, the heights are lowered once at the end, all as
  // stamping each step would leave them. Returns the last step done (done when none could be
  // counted so); a stop sets stoppedAtStep_.
  int64_t RepeatPlungeSteps(int32_t x, int32_t y, int64_t z0, int64_t done, int64_t steps, float seconds);
  float HighestOfRows(int64_t left, int64_t bottom, int64_t r0, int64_t r1, int64_t c0, int64_t c1) const;

  Workpiece& workpiece_;
  const Footprint* footprint_;
  const FootprintSpans* spans_;
  GraphSampler* graphs_ = nullptr;
  CellMarking marking_{nullptr, 0};
  // Stop between the steps of a long accounting move.
  StopCheck* stopCheck_ = nullptr;
  int64_t cellsSinceStopCheck_ = 0;
  int64_t firstStep_ = 0;       // of the current accounting move
  int64_t stoppedAtStep_ = -1;  // of the current accounting move, -1 while it runs
  CellClip clip_;
  bool zSmoothing_ = false;
  bool cellsChanged_ = false;
  float highestHeight_ = 0.0f;

  // Footprint cache: where the footprint (or the swept part of it) was last placed.
  int64_t cacheColumn_ = 0;
  int64_t cacheRow_ = 0;
  bool columnKeyValid_ = false;
  bool rowKeyValid_ = false;
  float cachedDepth_ = 0.0f;
  Window rowWindow_;
  Window columnWindow_;
  // The last placement applied in full, for the cells it already covers.
  bool previousValid_ = false;
  Placement previous_{};

  // One span per raster row of a placement, in its raster rows and columns. A move places
  // the footprint in a few shapes in turn (the stamp, the sweeps' halves and bands, deeper or
  // not than the step before), so the last few plans are kept, each with its key.
  struct Plan {
    bool valid = false;
    PlanKey key{};
    int32_t count = 0;
    std::vector<CellSpan> spans;
  };
  static constexpr int32_t kKeptPlans = 4;
  Plan plans_[kKeptPlans];
  int32_t lastPlan_ = 0;
  // The cross-section fill's spans, apart from the plans.
  std::vector<CellSpan> fillSpans_;
};

}  // namespace kelvora

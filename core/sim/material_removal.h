#pragma once
// Material removal: lowers the height field under the tool footprint along straight moves.
// The primitives (stamps, row and column sweeps, cross-section fills) share one footprint
// cache; the normal form of a move combines them so that an axis-aligned move touches only
// the leading or trailing half of the footprint per step, the accounting form stamps the
// whole footprint at every step and feeds the cutting graphs.
//
// Every operation stays inside the grid, and positions anywhere in the int32 range are
// accepted: the steps of a move whose footprint cannot reach the grid are not stamped one by
// one, only their effect on the footprint cache (and, in the accounting form, on the graph
// clock) is applied, so a move far outside costs little and the result is unchanged.
// Nothing is allocated after construction.

#include <cstdint>

#include "sim/cutting_sink.h"
#include "sim/footprint.h"
#include "sim/graph_sink.h"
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

class MaterialRemoval final : public CuttingSink {
 public:
  // Both are borrowed and must outlive this object; the footprint is read as it is at each
  // call, so a rebuilt footprint is picked up (call BeginRun after rebuilding).
  MaterialRemoval(Workpiece& workpiece, const Footprint& footprint);

  // Cuts with another footprint from now on (a tool change within a run): the footprint
  // cache and the row and column windows start afresh; the graph state goes on.
  void UseFootprint(const Footprint& footprint);
  const Footprint& footprint() const { return *footprint_; }

  // The cutting graphs fed by the accounting form (either may be null) and the sampling
  // interval in seconds. Takes effect at the next BeginRun.
  void AttachGraphs(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval);
  void SetZSmoothing(bool on) { zSmoothing_ = on; }

  // CuttingSink.
  void BeginRun(bool accounting, bool zSmoothing) override;
  void SetGraphScales() override;
  void ClearCellsChanged() override { cellsChanged = 0; }
  bool CellsChanged() const override { return cellsChanged != 0; }
  void Move(const StraightMove& move) override;
  int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep = 0) override;
  void SetStopCheck(StopCheck* check) override { stopCheck_ = check; }
  void Stamp(int32_t x, int32_t y, float z) override;
  int32_t HalfWidth() const override { return footprint_->R(); }

  // Primitives. Positions in machine steps, depths z in (possibly fractional) steps.
  StampAccount StampWithAccounting(int32_t x, int32_t y, float z);
  // One accounting step: stamp with accounting, add to the graph totals, advance the graph
  // clock by `seconds` (0 for the first step of a move) and give out the samples due.
  void AccountingStep(int32_t x, int32_t y, float z, float seconds);
  void MakeRowWindowCurrent(int32_t y);
  void MakeColumnWindowCurrent(int32_t x);
  int32_t RowWindowCount() const { return rowWindow_.count; }
  int32_t ColumnWindowCount() const { return columnWindow_.count; }
  // Sweeps use the current row (column) window.
  void RowSweep(int32_t x, float z, SweepRange range);
  void ColumnSweep(int32_t y, float z, SweepRange range);
  // Cross-section fills between xa < xb (ya < yb) at the cached depth.
  void FillAlongRow(int32_t xa, int32_t xb);
  void FillAlongColumn(int32_t ya, int32_t yb);
  // Make the next stamp or sweep apply whatever its key.
  void ClearColumnKey() { columnKeyValid_ = false; }
  void ClearRowKey() { rowKeyValid_ = false; }

  // Graph state of the run (read by tests and the graph windows' owner).
  int32_t sampleIndex() const { return sampleIndex_; }
  float timeAccumulator() const { return timeAccumulator_; }

  int32_t cellsChanged = 0;

 private:
  struct Window {
    bool valid = false;
    int32_t key = 0;          // position in steps it was made for
    int64_t firstGrid = 0;    // first grid row (column)
    int32_t firstRaster = 0;  // first raster row (column)
    int32_t count = 0;        // rows (columns) inside the grid
  };
  struct StepBounds {
    int64_t low, high;  // positions outside [low, high] cannot reach the grid
  };

  bool Ready() const;
  int64_t Cell(int64_t p) const;
  float Dots(float z) const;
  StepBounds BoundsFor(int32_t cells) const;
  void MakeWindow(Window& window, int32_t position, int32_t cells);
  bool CacheHit(int64_t column, int64_t row, float z);
  void SetCache(int64_t column, int64_t row, float z);
  void RangeOf(SweepRange range, int32_t& first, int32_t& end) const;
  template <bool kAccounting>
  StampAccount StampImpl(int32_t x, int32_t y, float z);
  void Sweep(bool alongY, int32_t position, float z, SweepRange range);
  void Fill(bool alongY, int32_t a, int32_t b);
  void AxisMove(bool alongY, const StraightMove& move);
  void DiagonalMove(const StraightMove& move);
  void LineSteps(const StraightMove& move, bool accounting, float seconds);
  void VerticalAccounting(const StraightMove& move, float seconds);
  void AdvanceIdle(int64_t steps, float seconds);
  bool StopBetweenSteps();
  void GiveSamples();

  Workpiece& workpiece_;
  const Footprint* footprint_;
  bool zSmoothing_ = false;
  bool accounting_ = false;

  // Footprint cache: where the footprint (or the swept part of it) was last placed.
  int64_t cacheColumn_ = 0;
  int64_t cacheRow_ = 0;
  bool columnKeyValid_ = false;
  bool rowKeyValid_ = false;
  float cachedDepth_ = 0.0f;
  Window rowWindow_;
  Window columnWindow_;

  // Graph state.
  GraphSink* volumeGraph_ = nullptr;
  GraphSink* lengthGraph_ = nullptr;
  float samplingInterval_ = 1.0f;
  int32_t sampleIndex_ = 0;
  float volumeTotal_ = 0.0f;      // P, dots^3
  float usedLength_ = 0.0f;       // Q, dots
  float timeAccumulator_ = 0.0f;  // G, seconds

  // Stop between the steps of a long accounting move.
  StopCheck* stopCheck_ = nullptr;
  int64_t cellsSinceStopCheck_ = 0;
  int64_t firstStep_ = 0;       // of the current accounting move
  int64_t stoppedAtStep_ = -1;  // of the current accounting move, -1 while it runs
};

}  // namespace kelvora

#pragma once
// Material removal: lowers the height field under the tool footprint along straight moves,
// in the normal form or the accounting form that feeds the cutting graphs.
//
// One cutter does the work move by move. A run that allows several threads (nothing is
// repainted between its moves) holds the moves of the normal form back and, every batch,
// cuts the grid in strips, a few per thread: every strip's cutter takes the whole batch and
// lowers only the cells inside its strip. Heights only go down to the minimum of what is
// applied to them, so the result is the same bits as one thread's. The accounting form
// measures each stamp against the heights the stamps before it left, in cell order, and
// stays on one thread.
//
// Every operation stays inside the grid, and positions anywhere in the int32 range are
// accepted: the steps of a move whose footprint cannot reach the grid are not stamped one by
// one, only their effect on the footprint cache (and, in the accounting form, on the graph
// clock) is applied, so a move far outside costs little and the result is unchanged.
// Memory is taken when a run begins and when the footprint changes; nothing is allocated
// per move.

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/cut_line_record.h"
#include "sim/cutting_sink.h"
#include "sim/footprint.h"
#include "sim/footprint_cutter.h"
#include "sim/footprint_spans.h"
#include "sim/graph_sampler.h"
#include "sim/graph_sink.h"
#include "sim/worker_pool.h"
#include "sim/workpiece.h"

namespace kelvora {

// Most threads a run may use.
inline constexpr int32_t kMostCuttingThreads = 256;

// Looks at the held moves while a batch is cut: a strip's cells hold, just before it cuts a
// move, exactly what every move before that one left, so a measurement made there is the
// one a single thread would make before the move.
class HeldMoveWatcher {
 public:
  virtual ~HeldMoveWatcher() = default;
  // On a cutting thread, before strip `strip` (cells `clip`) cuts the held move tagged `tag`.
  // Strips run at once: each may read and write only the cells of its clip.
  virtual void BeforeHeldMove(int32_t strip, const CellClip& clip, int64_t tag) = 0;
  // On the calling thread when a batch is cut: `lastTag` is the highest tag it held, or -1.
  virtual void HeldMovesCut(int64_t lastTag) = 0;
};

class MaterialRemoval final : public CuttingSink {
 public:
  // Both are borrowed and must outlive this object; the footprint is read as it is at each
  // call, so a rebuilt footprint is picked up (call BeginRun after rebuilding).
  MaterialRemoval(Workpiece& workpiece, const Footprint& footprint);
  ~MaterialRemoval() override;

  // Cuts with another footprint from now on (a tool change within a run): the moves held back
  // are cut with the footprint they were made with, then the footprint cache and the row and
  // column windows start afresh; the graph state goes on.
  void UseFootprint(const Footprint& footprint);
  const Footprint& footprint() const { return *footprint_; }

  // The cutting graphs fed by the accounting form (either may be null) and the sampling
  // interval in seconds. Takes effect at the next BeginRun.
  void AttachGraphs(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval);

  // Every cell lowered from now on is marked in `record` with the bytes of the tool path read
  // when its move was decided, plus one (NextMove tells them); null: no marks, the quick
  // loops. The record must fit the grid and outlive its use.
  void SetLineRecord(CutLineRecord* record);

  // CuttingSink. With more than one thread in the normal form, moves are held back until a
  // batch is full or the run finishes, and CellsChanged tells whether anything changed since
  // the run began. With one, only the last placement of a move waits for the next move.
  void BeginRun(bool accounting, bool zSmoothing, int32_t threads) override;
  // Every move lowers its cells on return (as for an animated run).
  void BeginRun(bool accounting, bool zSmoothing) { BeginRun(accounting, zSmoothing, 0); }
  void FinishRun() override;
  void BringInHeldMoves() override;
  void SetGraphScales() override;
  void ClearCellsChanged() override;
  bool CellsChanged() const override;
  void Move(const StraightMove& move) override;
  int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep = 0) override;
  void SetStopCheck(StopCheck* check) override { main().SetStopCheck(check); }
  void Stamp(int32_t x, int32_t y, float z) override;
  int32_t HalfWidth() const override { return footprint_->R(); }
  void NextMove(MoveKind kind, int32_t bytesRead) override;

  // Primitives, on the whole grid. Positions in machine steps, depths z in (possibly
  // fractional) steps.
  StampAccount StampWithAccounting(int32_t x, int32_t y, float z);
  void MakeRowWindowCurrent(int32_t y);
  void MakeColumnWindowCurrent(int32_t x);
  int32_t RowWindowCount() const { return main().RowWindowCount(); }
  int32_t ColumnWindowCount() const { return main().ColumnWindowCount(); }
  // Sweeps use the current row (column) window.
  void RowSweep(int32_t x, float z, SweepRange range);
  void ColumnSweep(int32_t y, float z, SweepRange range);
  // Cross-section fills between xa < xb (ya < yb) at the cached depth.
  void FillAlongRow(int32_t xa, int32_t xb);
  void FillAlongColumn(int32_t ya, int32_t yb);
  // Make the next stamp or sweep apply whatever its key.
  void ClearColumnKey();
  void ClearRowKey();

  // Whether moves are held back in this run (several threads, the normal form).
  bool Holding() const { return holding_; }
  // The watcher of tagged held moves (null: none); it must outlive its use here.
  void WatchHeldMoves(HeldMoveWatcher* watcher) { watcher_ = watcher; }
  // For a watcher that reads the cells before each move (between moves, or on its strip before
  // each held move): no placement waits for the next move's first, until the next BeginRun.
  void LowerEachMoveAtOnce() {
    for (auto& cutter : cutters_) cutter->HoldLastPlacement(false);
  }
  // The next Move or Stamp, when it is held, carries `tag` (>= 0) to the watcher, for the
  // strips that hold some cell of `cells` (left, bottom, right, top; exclusive ends); any other
  // call forgets it. LastHeldTag is the tag of the move held last (-1: untagged).
  void TagNextMove(int64_t tag, const CellClip& cells = {}) {
    nextTag_ = tag;
    nextTagCells_ = cells;
  }
  int64_t LastHeldTag() const { return lastHeldTag_; }
  // Strips a batch may be cut in, numbered from 0 (valid after BeginRun).
  int32_t MostStrips() const { return static_cast<int32_t>(cutters_.size()); }

  // Graph state of the run (read by tests and the graph windows' owner).
  const GraphSampler& graphSampler() const { return graphs_; }
  int32_t sampleIndex() const { return graphs_.sampleIndex(); }
  float timeAccumulator() const { return graphs_.timeAccumulator(); }

 private:
  // A move or a plain stamp waiting for its batch.
  struct HeldMove {
    StraightMove move;
    float stampZ;
    bool stamp;
    uint32_t mark;  // for the line record
    int64_t tag;    // for the watcher, -1: none
    CellClip tagCells;
  };

  FootprintCutter& main() { return *cutters_.front(); }
  const FootprintCutter& main() const { return *cutters_.front(); }
  // The cutters' memory and the footprint's spans fit the footprint as it is now.
  void Prepare();
  // The spans of the footprint as it is now, from those kept or derived anew.
  const FootprintSpans& SpansOfFootprint();
  // Holds a move back; x and y span it in steps, `steps` is its length along its major axis.
  void Hold(const HeldMove& held, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t steps);
  // Cuts the held moves, strip by strip on the threads.
  void CutHeld();

  Workpiece& workpiece_;
  const Footprint* footprint_;
  // The spans of the last few footprints cut with, so that tools changing back and forth do
  // not derive them anew; the first is the footprint's now.
  std::vector<std::unique_ptr<FootprintSpans>> spans_;
  GraphSampler graphs_;
  std::vector<std::unique_ptr<FootprintCutter>> cutters_;  // one per strip; the first also alone
  WorkerPool pool_;
  uint64_t fitted_ = 0;  // footprint generation the cutters and spans fit
  bool accounting_ = false;
  bool holding_ = false;  // moves are held back in batches
  bool heldChanged_ = false;
  CutLineRecord* lineRecord_ = nullptr;
  uint32_t mark_ = 0;  // of the move being cut
  std::vector<HeldMove> held_;
  int64_t heldSteps_ = 0;                                                // cells the held moves step over
  int64_t heldLeft_ = 0, heldRight_ = 0, heldBottom_ = 0, heldTop_ = 0;  // cells the held moves span
  std::vector<CellClip> clips_;                                          // of the strips of the batch being cut
  HeldMoveWatcher* watcher_ = nullptr;
  int64_t nextTag_ = -1, lastHeldTag_ = -1;
  CellClip nextTagCells_;
};

}  // namespace kelvora

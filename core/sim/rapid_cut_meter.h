#pragma once
// Travel through material: a rapid move (plotter pen-up, NC G0) that runs through the
// workpiece is where a tool breaks on the real machine. The meter sits between the
// interpreters and the material removal, passes every call on unchanged, and around each
// rapid move compares the cells the footprint can reach before and after it: how much
// material rapid moves took, where the first of them was decided in the stream, and which
// cells they lowered.
//
// Feed moves cost nothing extra. A rapid move costs one copy and one comparison of the cells
// within reach of its path (a band along the move, not its bounding box); the copy buffer
// grows to the widest band a rapid move has had, and the cell marks are taken only when a
// rapid move first lowers a cell.

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/cutting_sink.h"
#include "sim/workpiece.h"

namespace kelvora {

class RapidCutMeter final : public ForwardingCuttingSink {
 public:
  // Both are borrowed and must outlive the meter.
  RapidCutMeter(const Workpiece& workpiece, CuttingSink& removal);

  // Forgets what was measured (a tool path cut from its start) and sizes the cell marks to
  // the grid. A resumed run keeps adding to the figures of the run it continues.
  void Reset();

  // Material taken by rapid moves, in dots^3 (material below the bottom does not count).
  double volumeDots() const { return volumeDots_; }
  // Rapid moves that took material.
  int64_t moves() const { return moves_; }
  // Bytes of the tool path read when the first rapid move that took material was decided.
  std::optional<int32_t> firstBytesRead() const { return firstBytesRead_; }
  // One byte per cell (x + y * matX): 1 where a rapid move lowered the cell, else 0; empty
  // while no rapid move has lowered one.
  const std::vector<uint8_t>& cells() const { return cells_; }

  // CuttingSink: everything goes on to the removal; rapid moves are measured on the way.
  void BeginRun(bool accounting, bool zSmoothing, int32_t threads) override;
  void Move(const StraightMove& move) override;
  int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep = 0) override;
  void Stamp(int32_t x, int32_t y, float z) override;
  void NextMove(MoveKind kind, int32_t bytesRead) override;

 private:
  struct Span {
    int32_t row, first, end;  // cells [first, end) of one row
  };

  // The cells within reach of a footprint moved along the path, row by row; false when
  // none lies on the grid.
  bool FindSpans(const StraightMove& move);
  void CopyBefore();
  void CompareAfter();

  const Workpiece& workpiece_;
  MoveKind kind_ = MoveKind::kFeed;
  int32_t bytesRead_ = 0;

  double volumeDots_ = 0.0;
  int64_t moves_ = 0;
  std::optional<int32_t> firstBytesRead_;
  std::vector<uint8_t> cells_;
  std::vector<Span> spans_;    // at most one per row
  std::vector<float> before_;  // the spans' heights before the move
};

}  // namespace kelvora

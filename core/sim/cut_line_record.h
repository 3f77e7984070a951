#pragma once
// Which move lowered each cell last: a mark per cell (the material removal writes the bytes of
// the tool path read when the move was decided, plus one), so that the comparison with a design
// model can name the file line that cut its deepest gouge without running the tool path again.
//
// The marks are kept in bands of kBandRows grid rows, each taken the first time a cell of its
// rows is lowered, so a run that cuts a corner of a large block costs a few bands, not the grid.
// Cutters on several threads lower disjoint cells of the same bands at once: a band is taken
// with one atomic exchange, and every cell is written by the one cutter whose strip holds it.
// Each strip cutter cuts the held moves in program order, so the last mark written to a cell
// is that of the last move in program order that lowered it, on any number of threads.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kelvora {

class CutLineRecord {
 public:
  static constexpr int32_t kBandRows = 16;

  CutLineRecord() = default;
  CutLineRecord(const CutLineRecord&) = delete;
  CutLineRecord& operator=(const CutLineRecord&) = delete;
  ~CutLineRecord() { Release(); }

  // Sized to a grid of matX x matY cells with no mark: the bands taken so far are given back.
  void Reset(int32_t matX, int32_t matY);
  // No grid and no memory.
  void Release();
  bool Fits(int32_t matX, int32_t matY) const { return matX == width_ && matY == height_ && bands_ != nullptr; }

  // The marks of grid row `row` (0 <= row < matY) from column 0, its band taken on first use;
  // null when there was no memory for it (lost() is then true). Safe on several threads.
  uint32_t* Row(int32_t row);
  // A cell's mark; 0 where no mark was written (or the cell lies off the grid).
  uint32_t MarkAt(int32_t x, int32_t y) const;
  // Whether a band could not be taken: some marks are missing.
  bool lost() const { return lost_.load(std::memory_order_relaxed); }
  // Bands taken, each kBandRows x matX marks.
  size_t bandsTaken() const;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bandCount_ = 0;
  std::unique_ptr<std::atomic<uint32_t*>[]> bands_;
  std::atomic<bool> lost_{false};
};

}  // namespace kelvora

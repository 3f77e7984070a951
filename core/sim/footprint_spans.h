#pragma once
// What the material removal knows of a footprint beyond its raster, so that a stamp or
// sweep visits only the cells it can lower:
// - the cut span of each raster row: the columns whose value is not kNoCut;
// - for the footprint placed one cell away (or at the same cell) from where it was just
//   applied, the span of each raster row that the earlier placement does not already
//   cover with a value as low or lower. Cells outside that span cannot go lower when the
//   footprint comes back no deeper than before: float addition is monotone, so
//   zd + v >= zd' + v' whenever zd >= zd' and v >= v';
// - the longest run of each raster row at the footprint's smallest value: a placement
//   anywhere else, no higher, is no lower there than this one.
// Built from the raster once per footprint; nothing is allocated while cutting.

#include <cstdint>
#include <vector>

#include "sim/footprint.h"

namespace kelvora {

// Raster columns [first, end) of one row; empty when first >= end.
struct ColumnSpan {
  int32_t first = 0;
  int32_t end = 0;
};

class FootprintSpans {
 public:
  // Recomputes the spans when the footprint was rebuilt since the last call.
  void Update(const Footprint& footprint);
  // Of the footprint the spans were derived from; 0 for none.
  uint64_t generation() const { return generation_; }

  ColumnSpan Cut(int32_t r) const { return cut_[static_cast<size_t>(r)]; }
  // Placed (dx, dy) cells from the earlier placement, each of dx and dy in -1..1: raster
  // row r of the new placement lies over row r + dy of the earlier one, column c over c + dx.
  // The span covers every column c whose counterpart is off the raster or holds a larger
  // value than v[r][c].
  ColumnSpan Uncovered(int32_t dx, int32_t dy, int32_t r) const {
    return uncovered_[static_cast<size_t>((dy + 1) * 3 + dx + 1) * w_ + static_cast<size_t>(r)];
  }
  // The longest run of columns of row r whose value is the footprint's smallest.
  ColumnSpan Lowest(int32_t r) const { return lowest_[static_cast<size_t>(r)]; }

 private:
  uint64_t generation_ = 0;  // of the footprint the spans were built from; 0: none
  int32_t w_ = 0;
  std::vector<ColumnSpan> cut_;
  std::vector<ColumnSpan> uncovered_;  // 9 shifts x w rows
  std::vector<ColumnSpan> lowest_;
};

}  // namespace kelvora

#pragma once
// The effective range: the part of the workpiece that printing and the 3D view show. The
// document holds its state (0 off, 1 on, 2 while a drag sets it) and its rectangle in
// plan-view image coordinates (left, top, right, bottom; half-open, y downwards).

#include <array>
#include <cstdint>

#include "doc/document_data.h"
#include "sim/shown_block.h"
#include "sim/workpiece.h"

namespace kelvora {

inline constexpr int32_t kRangeOff = 0;
inline constexpr int32_t kRangeOn = 1;
inline constexpr int32_t kRangeBeingSet = 2;

using RangeRectangle = std::array<int32_t, 4>;  // left, top, right, bottom

// The smallest column and image row and the largest column and image row of the cells cut
// below the top height; (matX, matY, 0, 0) when nothing is cut (a range that hatches nothing).
RangeRectangle AutomaticRange(const Workpiece& workpiece);

// "Set Effective Range": on when it was off, else off; switching on a range without width or
// height takes the automatic range. A new revision.
void ToggleEffectiveRange(DocumentData& document);

// A left press on the picture while the range is on: the drag starts at (x, y).
void BeginRangeDrag(DocumentData& document, int32_t x, int32_t y);
// The second corner follows the pointer; a corner outside 0..matX, 0..matY keeps the range.
void DragRangeCorner(DocumentData& document, int32_t x, int32_t y);
// The release: the range normalised, an empty one replaced by the automatic range, state on,
// a new revision.
void FinishRangeDrag(DocumentData& document);

// Left <= right and top <= bottom.
RangeRectangle NormalisedRange(const RangeRectangle& range);

// The display region in cells: left, bottom, right, top (cell rows bottom-up). With the range
// on, columns x0..x1 - 1 and rows matY - y1 .. matY - y0 - 1; off, every cell but the last
// column and the first row.
CellRange RangeInCells(const DocumentData& document);

}  // namespace kelvora

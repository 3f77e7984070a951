#include "doc/effective_range.h"

#include <algorithm>

namespace kelvora {

RangeRectangle AutomaticRange(const Workpiece& workpiece) {
  RangeRectangle range{workpiece.matX, workpiece.matY, 0, 0};
  if (!workpiece.HasHeights()) return range;
  const float top = workpiece.TopHeight();
  for (int32_t y = 0; y < workpiece.matY; ++y) {
    const int32_t row = workpiece.matY - 1 - y;
    for (int32_t x = 0; x < workpiece.matX; ++x) {
      if (!(workpiece.At(x, y) < top)) continue;
      range[0] = std::min(range[0], x);
      range[1] = std::min(range[1], row);
      range[2] = std::max(range[2], x);
      range[3] = std::max(range[3], row);
    }
  }
  return range;
}

RangeRectangle NormalisedRange(const RangeRectangle& range) {
  return {std::min(range[0], range[2]), std::min(range[1], range[3]), std::max(range[0], range[2]),
          std::max(range[1], range[3])};
}

namespace {
bool IsEmpty(const RangeRectangle& range) { return range[2] == range[0] || range[3] == range[1]; }
}  // namespace

void ToggleEffectiveRange(DocumentData& document) {
  if (document.effectiveRangeState == kRangeOff) {
    document.effectiveRangeState = kRangeOn;
    if (IsEmpty(document.effectiveRange)) document.effectiveRange = AutomaticRange(document.workpiece);
  } else {
    document.effectiveRangeState = kRangeOff;
  }
  ++document.revision;
}

void BeginRangeDrag(DocumentData& document, int32_t x, int32_t y) {
  document.effectiveRangeState = kRangeBeingSet;
  document.effectiveRange = {x, y, x, y};
}

void DragRangeCorner(DocumentData& document, int32_t x, int32_t y) {
  const Workpiece& w = document.workpiece;
  if (x < 0 || x > w.matX || y < 0 || y > w.matY) return;
  document.effectiveRange[2] = x;
  document.effectiveRange[3] = y;
}

void FinishRangeDrag(DocumentData& document) {
  document.effectiveRangeState = kRangeOn;
  document.effectiveRange = NormalisedRange(document.effectiveRange);
  if (IsEmpty(document.effectiveRange)) document.effectiveRange = AutomaticRange(document.workpiece);
  ++document.revision;
}

CellRange RangeInCells(const DocumentData& document) {
  const Workpiece& w = document.workpiece;
  if (document.effectiveRangeState == kRangeOff) return {0, 1, w.matX - 1, w.matY};
  const RangeRectangle& r = document.effectiveRange;
  return {r[0], w.matY - r[3], r[2], w.matY - r[1]};
}

}  // namespace kelvora

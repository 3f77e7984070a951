#pragma once
// The cell loops of the material removal: the only code that writes heights while cutting.
// Each lowers whole rows of cells handed over as spans, so that one call does a stamp or a
// sweep. On x86-64 they exist for AVX-512, AVX2 and the baseline, and the processor's best
// is picked when the program starts; element-wise float additions, comparisons and minima,
// and the volume summed cell by cell in order, give the same bits on every one of them.

#include <cstddef>
#include <cstdint>

#include "sim/cut_line_record.h"

namespace kelvora {

// `count` cells of one grid row, paired with values[value + k].
struct CellSpan {
  int32_t row;
  int32_t column;
  int32_t count;
  int32_t value;
};

// Where the spans lie: span s covers heights[base + row * stride + column + k], cut to the rows
// [rowFirst, rowEnd) and the columns [columnFirst, columnEnd); a span cut at its start pairs
// its first cell left with the value that belongs to it.
struct SpanFrame {
  int64_t base;
  int64_t stride;
  int32_t rowFirst, rowEnd;
  int32_t columnFirst, columnEnd;
};

// Each loop returns true when any cell went lower.

// Lowers every cell to zd + its value where that is below it.
bool LowerSpans(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans, int32_t spanCount,
                float zd);

// Lowers every cell of a span to the one level zd + levels[span.value].
bool LowerSpansTo(float* heights, const SpanFrame& frame, const float* levels, const CellSpan* spans, int32_t spanCount,
                  float zd);

// As LowerSpans, and measures what went: volume += height - (zd + value) and usedLength =
// max(usedLength, height - zd) for every lowered cell, in span order and cell order.
bool AccountSpans(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans, int32_t spanCount,
                  float zd, float& volume, float& usedLength);

// The mark written for every cell a marking loop lowers, into the record's row of the cell
// (the frame's stride is the grid's width).
struct CellMarking {
  CutLineRecord* record;
  uint32_t mark;
};

// The three loops above that also mark the cells they lower: the heights, the volume and the
// result are theirs, bit for bit. They run only while a comparison with the design model asks
// which move cut each cell last, in the portable form (the accounting one cell by cell).
bool LowerSpansMarked(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans,
                      int32_t spanCount, float zd, const CellMarking& marking);
bool LowerSpansToMarked(float* heights, const SpanFrame& frame, const float* levels, const CellSpan* spans,
                        int32_t spanCount, float zd, const CellMarking& marking);
bool AccountSpansMarked(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans,
                        int32_t spanCount, float zd, float& volume, float& usedLength, const CellMarking& marking);

// Whether the AVX-512 loops run (they do where the processor has them). Tests switch them off
// to hold both kinds of loop to the same results. Returns whether they now run.
bool UseWideCellLoops(bool on);

// The highest of `count` heights, NaN cells left out (they are never lowered); -infinity
// for none.
float HighestHeight(const float* heights, size_t count);

}  // namespace kelvora

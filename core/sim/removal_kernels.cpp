#include "sim/removal_kernels.h"

#include <atomic>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KELVORA_AVX512 1
#endif

// The portable loops, built once more for AVX2 where the compiler can; the loader picks. The
// thread sanitizer is not ready when the loader asks which to pick, so its builds keep one.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define KELVORA_CELL_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define KELVORA_CELL_LOOP
#endif

namespace kelvora {
namespace {

// Cells per group tested at once before the ones that change are measured in order.
constexpr int32_t kGroup = 16;

// The cells of a span inside the frame: the first cell, its value and how many (0: none).
struct Cut {
  int64_t cell;
  int32_t value;
  int32_t count;
};

inline Cut CutToFrame(const SpanFrame& frame, const CellSpan& span, bool shiftValue) {
  if (span.row < frame.rowFirst || span.row >= frame.rowEnd) return {0, 0, 0};
  const int32_t first = span.column > frame.columnFirst ? span.column : frame.columnFirst;
  const int32_t end = span.column + span.count < frame.columnEnd ? span.column + span.count : frame.columnEnd;
  if (first >= end) return {0, 0, 0};
  return {frame.base + span.row * frame.stride + first, shiftValue ? span.value + (first - span.column) : span.value,
          end - first};
}

KELVORA_CELL_LOOP
bool LowerSpansPortable(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans,
                        int32_t spanCount, float zd) {
  int32_t lowered = 0;
  for (int32_t s = 0; s < spanCount; ++s) {
    const Cut cut = CutToFrame(frame, spans[s], true);
    float* __restrict cells = heights + cut.cell;
    const float* __restrict v = values + cut.value;
    const int32_t n = cut.count;
    for (int32_t k = 0; k < n; ++k) {
      const float u = zd + v[k];
      const float h = cells[k];
      lowered |= u < h;
      cells[k] = u < h ? u : h;
    }
  }
  return lowered != 0;
}

KELVORA_CELL_LOOP
bool AccountSpansPortable(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans,
                          int32_t spanCount, float zd, float& volume, float& usedLength) {
  // The volume is a float sum in cell order, so only the test runs wide: a group in which
  // no cell goes lower is passed over, the others are measured one cell after the other.
  float sum = volume, used = usedLength;
  bool lowered = false;
  for (int32_t s = 0; s < spanCount; ++s) {
    const Cut cut = CutToFrame(frame, spans[s], true);
    float* __restrict cells = heights + cut.cell;
    const float* __restrict v = values + cut.value;
    const int32_t n = cut.count;
    for (int32_t k0 = 0; k0 < n; k0 += kGroup) {
      const int32_t k1 = n - k0 < kGroup ? n : k0 + kGroup;
      int32_t any = 0;
      for (int32_t k = k0; k < k1; ++k) any |= zd + v[k] < cells[k];
      if (any == 0) continue;
      lowered = true;
      for (int32_t k = k0; k < k1; ++k) {
        const float u = zd + v[k];
        const float h = cells[k];
        if (u < h) {
          sum += h - u;
          used = used < h - zd ? h - zd : used;
          cells[k] = u;
        }
      }
    }
  }
  volume = sum;
  usedLength = used;
  return lowered;
}

#ifdef KELVORA_AVX512
// Sixteen cells at a time; the few cells after the last full group (and the one to three
// cells a span often has) go one by one, which is quicker than a masked step.
// min(u, h) is u < h ? u : h, NaN and signed zeros alike (the masked form keeps GCC from
// warning about the undefined pass-through of the plain one).
__attribute__((target("avx512f"))) bool LowerSpansAvx512(float* heights, const SpanFrame& frame, const float* values,
                                                         const CellSpan* spans, int32_t spanCount, float zd) {
  const __m512 depth = _mm512_set1_ps(zd);
  __mmask16 wideLowered = 0;
  int32_t lowered = 0;
  for (int32_t s = 0; s < spanCount; ++s) {
    const Cut cut = CutToFrame(frame, spans[s], true);
    float* cells = heights + cut.cell;
    const float* v = values + cut.value;
    const int32_t n = cut.count;
    int32_t k = 0;
    for (; k + kGroup <= n; k += kGroup) {
      const __m512 u = _mm512_add_ps(depth, _mm512_loadu_ps(v + k));
      const __m512 h = _mm512_loadu_ps(cells + k);
      wideLowered |= _mm512_cmp_ps_mask(u, h, _CMP_LT_OQ);
      _mm512_storeu_ps(cells + k, _mm512_mask_min_ps(h, 0xFFFF, u, h));
    }
    for (; k < n; ++k) {
      const float u = zd + v[k];
      const float h = cells[k];
      lowered |= u < h;
      cells[k] = u < h ? u : h;
    }
  }
  return lowered != 0 || wideLowered != 0;
}

// The test runs wide over full groups; the cells that go lower are then measured and written
// one after the other in order, as the portable loop does, and so are the last few cells.
__attribute__((target("avx512f"))) bool AccountSpansAvx512(float* heights, const SpanFrame& frame, const float* values,
                                                           const CellSpan* spans, int32_t spanCount, float zd,
                                                           float& volume, float& usedLength) {
  const __m512 depth = _mm512_set1_ps(zd);
  float sum = volume, used = usedLength;
  bool lowered = false;
  auto measure = [&](float* cells, const float* v, int32_t i) {
    const float u = zd + v[i];
    const float h = cells[i];
    if (u < h) {
      sum += h - u;
      used = used < h - zd ? h - zd : used;
      cells[i] = u;
      lowered = true;
    }
  };
  for (int32_t s = 0; s < spanCount; ++s) {
    const Cut cut = CutToFrame(frame, spans[s], true);
    float* cells = heights + cut.cell;
    const float* v = values + cut.value;
    const int32_t n = cut.count;
    int32_t k = 0;
    for (; k + kGroup <= n; k += kGroup) {
      const __m512 u = _mm512_add_ps(depth, _mm512_loadu_ps(v + k));
      unsigned lower = _mm512_cmp_ps_mask(u, _mm512_loadu_ps(cells + k), _CMP_LT_OQ);
      while (lower != 0) {
        const int32_t i = k + __builtin_ctz(lower);
        lower &= lower - 1;
        measure(cells, v, i);
      }
    }
    for (; k < n; ++k) measure(cells, v, k);
  }
  volume = sum;
  usedLength = used;
  return lowered;
}

bool HasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f");
}
#endif

bool ChooseWide() {
#ifdef KELVORA_AVX512
  return HasAvx512();
#else
  return false;
#endif
}

std::atomic<bool> wide{ChooseWide()};

// The lowering loops that mark what they lower. A span is first tested as a whole (wide), so
// that the record's row is taken only for a span that lowers a cell; then the cells are
// lowered and marked without branches, which runs wide as well.
KELVORA_CELL_LOOP
bool LowerSpansMarking(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans,
                       int32_t spanCount, float zd, const CellMarking& marking, bool oneLevel) {
  bool lowered = false;
  const uint32_t mark = marking.mark;
  for (int32_t s = 0; s < spanCount; ++s) {
    const Cut cut = CutToFrame(frame, spans[s], !oneLevel);
    const int32_t n = cut.count;
    if (n == 0) continue;
    float* __restrict cells = heights + cut.cell;
    const float* __restrict v = values + cut.value;
    const float level = zd + v[0];
    int32_t any = 0;
    if (oneLevel) {
      for (int32_t k = 0; k < n; ++k) any |= level < cells[k];
    } else {
      for (int32_t k = 0; k < n; ++k) any |= zd + v[k] < cells[k];
    }
    if (any == 0) continue;
    lowered = true;
    // Cells inside the grid have a place >= 0: the row and column follow from it.
    const int64_t row = cut.cell / frame.stride;
    uint32_t* __restrict marks = marking.record->Row(static_cast<int32_t>(row));
    if (marks == nullptr) {
      // No memory for the marks: the cells are cut all the same.
      for (int32_t k = 0; k < n; ++k) {
        const float u = oneLevel ? level : zd + v[k];
        cells[k] = u < cells[k] ? u : cells[k];
      }
      continue;
    }
    marks += cut.cell - row * frame.stride;
    if (oneLevel) {
      for (int32_t k = 0; k < n; ++k) {
        const float h = cells[k];
        const bool lower = level < h;
        cells[k] = lower ? level : h;
        marks[k] = lower ? mark : marks[k];
      }
    } else {
      for (int32_t k = 0; k < n; ++k) {
        const float u = zd + v[k];
        const float h = cells[k];
        const bool lower = u < h;
        cells[k] = lower ? u : h;
        marks[k] = lower ? mark : marks[k];
      }
    }
  }
  return lowered;
}

// The accounting loop that marks: one cell after the other, as the measuring is anyway.
bool AccountSpansMarking(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans,
                         int32_t spanCount, float zd, float& volume, float& usedLength, const CellMarking& marking) {
  float sum = volume, used = usedLength;
  bool lowered = false;
  for (int32_t s = 0; s < spanCount; ++s) {
    const Cut cut = CutToFrame(frame, spans[s], true);
    if (cut.count == 0) continue;
    float* cells = heights + cut.cell;
    const float* v = values + cut.value;
    const int64_t row = cut.cell / frame.stride;
    uint32_t* marks = nullptr;
    bool rowTaken = false;
    for (int32_t k = 0; k < cut.count; ++k) {
      const float u = zd + v[k];
      const float h = cells[k];
      if (!(u < h)) continue;
      sum += h - u;
      used = used < h - zd ? h - zd : used;
      cells[k] = u;
      lowered = true;
      if (!rowTaken) {
        rowTaken = true;
        marks = marking.record->Row(static_cast<int32_t>(row));
        if (marks != nullptr) marks += cut.cell - row * frame.stride;
      }
      if (marks != nullptr) marks[k] = marking.mark;
    }
  }
  volume = sum;
  usedLength = used;
  return lowered;
}

}  // namespace

bool LowerSpansMarked(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans,
                      int32_t spanCount, float zd, const CellMarking& marking) {
  return LowerSpansMarking(heights, frame, values, spans, spanCount, zd, marking, false);
}

bool LowerSpansToMarked(float* heights, const SpanFrame& frame, const float* levels, const CellSpan* spans,
                        int32_t spanCount, float zd, const CellMarking& marking) {
  return LowerSpansMarking(heights, frame, levels, spans, spanCount, zd, marking, true);
}

bool AccountSpansMarked(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans,
                        int32_t spanCount, float zd, float& volume, float& usedLength, const CellMarking& marking) {
  return AccountSpansMarking(heights, frame, values, spans, spanCount, zd, volume, usedLength, marking);
}

bool UseWideCellLoops(bool on) {
  wide = on && ChooseWide();
  return wide;
}

bool LowerSpans(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans, int32_t spanCount,
                float zd) {
#ifdef KELVORA_AVX512
  if (wide) return LowerSpansAvx512(heights, frame, values, spans, spanCount, zd);
#endif
  return LowerSpansPortable(heights, frame, values, spans, spanCount, zd);
}

KELVORA_CELL_LOOP
bool LowerSpansTo(float* heights, const SpanFrame& frame, const float* levels, const CellSpan* spans, int32_t spanCount,
                  float zd) {
  int32_t lowered = 0;
  for (int32_t s = 0; s < spanCount; ++s) {
    const Cut cut = CutToFrame(frame, spans[s], false);
    float* __restrict cells = heights + cut.cell;
    const float u = zd + levels[cut.value];
    const int32_t n = cut.count;
    for (int32_t k = 0; k < n; ++k) {
      const float h = cells[k];
      lowered |= u < h;
      cells[k] = u < h ? u : h;
    }
  }
  return lowered != 0;
}

bool AccountSpans(float* heights, const SpanFrame& frame, const float* values, const CellSpan* spans, int32_t spanCount,
                  float zd, float& volume, float& usedLength) {
#ifdef KELVORA_AVX512
  if (wide) return AccountSpansAvx512(heights, frame, values, spans, spanCount, zd, volume, usedLength);
#endif
  return AccountSpansPortable(heights, frame, values, spans, spanCount, zd, volume, usedLength);
}

KELVORA_CELL_LOOP
float HighestHeight(const float* heights, size_t count) {
  // Independent lanes, so that the loop runs wide; the maximum does not depend on the order.
  float lanes[kGroup];
  for (float& lane : lanes) lane = -std::numeric_limits<float>::infinity();
  size_t k = 0;
  for (; k + kGroup <= count; k += kGroup) {
    for (int32_t j = 0; j < kGroup; ++j) {
      const float h = heights[k + static_cast<size_t>(j)];
      lanes[j] = h > lanes[j] ? h : lanes[j];
    }
  }
  for (; k < count; ++k) lanes[0] = heights[k] > lanes[0] ? heights[k] : lanes[0];
  float highest = lanes[0];
  for (float lane : lanes) highest = lane > highest ? lane : highest;
  return highest;
}

}  // namespace kelvora

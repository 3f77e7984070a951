#include "sim/footprint_spans.h"

namespace kelvora {

void FootprintSpans::Update(const Footprint& footprint) {
  if (generation_ != 0 && generation_ == footprint.generation()) return;
  const int32_t w = footprint.w();
  w_ = w;
  cut_.assign(static_cast<size_t>(w), ColumnSpan{});
  uncovered_.assign(static_cast<size_t>(w) * 9, ColumnSpan{});
  lowest_.assign(static_cast<size_t>(w), ColumnSpan{});
  const float smallest = footprint.SmallestValue();
  for (int32_t r = 0; r < w; ++r) {
    const float* row = footprint.Row(r);
    ColumnSpan& best = lowest_[static_cast<size_t>(r)];
    for (int32_t c = 0; c < w;) {
      if (row[c] != smallest) {
        ++c;
        continue;
      }
      const int32_t first = c;
      while (c < w && row[c] == smallest) ++c;
      if (c - first > best.end - best.first) best = {first, c};
    }
  }
  for (int32_t r = 0; r < w; ++r) {
    const float* row = footprint.Row(r);
    ColumnSpan& cut = cut_[static_cast<size_t>(r)];
    cut.first = w;
    for (int32_t c = 0; c < w; ++c) {
      if (row[c] == kNoCut) continue;
      if (cut.first == w) cut.first = c;
      cut.end = c + 1;
    }
    if (cut.end == 0) cut.first = 0;
  }
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      for (int32_t r = 0; r < w; ++r) {
        ColumnSpan span{w, 0};
        const int32_t earlier = r + dy;
        for (int32_t c = 0; c < w; ++c) {
          const int32_t e = c + dx;
          // A NaN value never lowers a cell, so it needs no visit, but it covers nothing either.
          const float value = footprint.At(r, c);
          const bool covered =
              value != value || (earlier >= 0 && earlier < w && e >= 0 && e < w && value >= footprint.At(earlier, e));
          if (covered) continue;
          if (span.first == w) span.first = c;
          span.end = c + 1;
        }
        if (span.end == 0) span.first = 0;
        uncovered_[static_cast<size_t>((dy + 1) * 3 + dx + 1) * w + static_cast<size_t>(r)] = span;
      }
    }
  }
  generation_ = footprint.generation();
}

}  // namespace kelvora

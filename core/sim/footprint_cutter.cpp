#include "sim/footprint_cutter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "sim/units.h"

namespace kelvora {

FootprintCutter::FootprintCutter(Workpiece& workpiece, const Footprint& footprint, const FootprintSpans& spans)
    : workpiece_(workpiece), footprint_(&footprint), spans_(&spans) {}

bool FootprintCutter::Ready() const {
  const Workpiece& wp = workpiece_;
  // The zoom bound keeps 2 * position * zoom of any int32 position within int64.
  return footprint_->Built() && fillSpans_.size() >= static_cast<size_t>(footprint_->w()) && wp.matX > 0 &&
         wp.matY > 0 && wp.scale > 0 && wp.zoom > 0 && wp.zoom <= (1 << 24) &&
         wp.heights.size() == static_cast<size_t>(wp.matX) * static_cast<size_t>(wp.matY);
}

void FootprintCutter::BeginRun(bool zSmoothing, float highestHeight) {
  zSmoothing_ = zSmoothing;
  highestHeight_ = highestHeight;
  columnKeyValid_ = rowKeyValid_ = false;
  cacheColumn_ = cacheRow_ = -1;
  cachedDepth_ = static_cast<float>(workpiece_.matZ);
  rowWindow_.valid = columnWindow_.valid = false;
  previousValid_ = false;
  ForgetPlans();
  cellsChanged_ = false;
  cellsSinceStopCheck_ = 0;
  FitFootprint();
  clip_ = {0, 0, workpiece_.matX, workpiece_.matY};
}

void FootprintCutter::UseFootprint(const Footprint& footprint, const FootprintSpans& spans) {
  footprint_ = &footprint;
  columnKeyValid_ = rowKeyValid_ = false;
  cacheColumn_ = cacheRow_ = -1;
  rowWindow_.valid = columnWindow_.valid = false;
  FitFootprint(spans);
}

void FootprintCutter::FitFootprint(const FootprintSpans& spans) {
  spans_ = &spans;
  previousValid_ = false;  // placed with other values
  FitFootprint();
}

void FootprintCutter::FitFootprint() {
  const auto rows = static_cast<size_t>(std::max(footprint_->w(), 1));
  for (Plan& plan : plans_) plan.spans.resize(rows);
  fillSpans_.resize(rows);
  ForgetPlans();
}

void FootprintCutter::ForgetPlans() {
  for (Plan& plan : plans_) plan.valid = false;
}

void FootprintCutter::CopyDecisions(const FootprintCutter& other) {
  zSmoothing_ = other.zSmoothing_;
  highestHeight_ = other.highestHeight_;
  cacheColumn_ = other.cacheColumn_;
  cacheRow_ = other.cacheRow_;
  columnKeyValid_ = other.columnKeyValid_;
  rowKeyValid_ = other.rowKeyValid_;
  cachedDepth_ = other.cachedDepth_;
  rowWindow_ = other.rowWindow_;
  columnWindow_ = other.columnWindow_;
  previousValid_ = other.previousValid_;
  previous_ = other.previous_;
  ForgetPlans();  // planned for another clip
}

bool FootprintCutter::SameDecisions(const FootprintCutter& other) const {
  // Keys and depth matter only while both keys are valid.
  const bool cached = columnKeyValid_ && rowKeyValid_;
  return columnKeyValid_ == other.columnKeyValid_ && rowKeyValid_ == other.rowKeyValid_ &&
         (!cached ||
          (cacheColumn_ == other.cacheColumn_ && cacheRow_ == other.cacheRow_ && cachedDepth_ == other.cachedDepth_)) &&
         rowWindow_ == other.rowWindow_ && columnWindow_ == other.columnWindow_;
}

int64_t FootprintCutter::Cell(int64_t p) const {
  return FloorDiv(2 * p * workpiece_.zoom + workpiece_.scale, 2 * static_cast<int64_t>(workpiece_.scale));
}

float FootprintCutter::Dots(float z) const { return DotsOfSteps(z, workpiece_.zoom, workpiece_.scale); }

// Step positions beyond these cannot place any part of the footprint (nor of a sweep, which
// reaches one step further) on a grid of `cells` cells; generous by a few cells.
FootprintCutter::StepBounds FootprintCutter::BoundsFor(int32_t cells) const {
  const int64_t scale = workpiece_.scale, zoom = workpiece_.zoom, w = footprint_->w();
  const int64_t lowCell = -w - 4, highCell = static_cast<int64_t>(cells) + w + 4;
  return {FloorDiv(lowCell * scale, zoom) - 2, FloorDiv(highCell * scale + zoom - 1, zoom) + 2};
}

bool FootprintCutter::CacheHit(int64_t column, int64_t row, float z) {
  if (columnKeyValid_ && rowKeyValid_ && column == cacheColumn_ && row == cacheRow_ && z >= cachedDepth_) {
    cachedDepth_ = z;
    return true;
  }
  SetCache(column, row, z);
  return false;
}

void FootprintCutter::SetCache(int64_t column, int64_t row, float z) {
  cacheColumn_ = column;
  cacheRow_ = row;
  columnKeyValid_ = rowKeyValid_ = true;
  cachedDepth_ = z;
}

int32_t FootprintCutter::PlanSpans(const Placement& p, const CellSpan*& spans) {
  // The plan is cut to the grid only; the clip is left to the cell loops, so that the strips
  // of several threads share the plans of one.
  const int64_t rLo = std::max<int64_t>(p.r0, -p.bottom);
  const int64_t rHi = std::min<int64_t>(p.r1, workpiece_.matY - p.bottom);
  const int64_t cLo = std::max<int64_t>(p.c0, -p.left);
  const int64_t cHi = std::min<int64_t>(p.c1, workpiece_.matX - p.left);
  if (rLo >= rHi || cLo >= cHi) return 0;
  // Cells under kNoCut go no lower when even that value added to the depth is at or above
  // the highest cell.
  const bool cuttingPartOnly = p.zd + kNoCut >= highestHeight_;
  // Placed at most one cell away from the previous placement and no deeper, the footprint
  // lowers nothing where the previous one put a value as low or lower: the columns of the
  // previous placement, in this placement's terms, are [coveredFirst, coveredEnd) and
  // outside them every column counts.
  const int64_t dx = p.left - previous_.left, dy = p.bottom - previous_.bottom;
  const bool nextToPrevious = previousValid_ && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 && p.zd >= previous_.zd;
  // The spans are kept relative to the placement's corner: a placement like the last one
  // (same shape, cut by the grid alike, offset from and shape of its predecessor) reuses them.
  PlanKey key{rLo, rHi, cLo, cHi, p.r0, p.r1, p.c0, p.c1, 0, 0, 0, 0, 0, 0, nextToPrevious, cuttingPartOnly};
  if (nextToPrevious) {
    key.dx = dx, key.dy = dy;
    key.previousR0 = previous_.r0, key.previousR1 = previous_.r1;
    key.previousC0 = previous_.c0, key.previousC1 = previous_.c1;
  }
  // The plan made last is the likeliest, then the others in turn.
  for (int32_t k = 0; k < kKeptPlans; ++k) {
    const Plan& kept = plans_[(lastPlan_ + k) % kKeptPlans];
    if (kept.valid && kept.key == key) {
      spans = kept.spans.data();
      return kept.count;
    }
  }
  lastPlan_ = (lastPlan_ + kKeptPlans - 1) % kKeptPlans;
  Plan& plan = plans_[lastPlan_];

  const int64_t coveredFirst = std::max<int64_t>(p.c0, previous_.c0 - dx);
  const int64_t coveredEnd = std::min<int64_t>(p.c1, previous_.c1 - dx);
  const int64_t w = footprint_->w();
  int32_t count = 0;
  for (int64_t r = rLo; r < rHi; ++r) {
    int64_t first = cLo, end = cHi;
    if (cuttingPartOnly) {
      const ColumnSpan cut = spans_->Cut(static_cast<int32_t>(r));
      first = std::max<int64_t>(first, cut.first);
      end = std::min<int64_t>(end, cut.end);
    }
    const int64_t earlierRow = r + dy;
    if (nextToPrevious && first < end && coveredFirst < coveredEnd && earlierRow >= previous_.r0 &&
        earlierRow < previous_.r1) {
      const ColumnSpan open =
          spans_->Uncovered(static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(r));
      const int64_t middleFirst = std::max<int64_t>(coveredFirst, open.first);
      const int64_t middleEnd = std::min<int64_t>(coveredEnd, open.end);
      const bool leftOpen = p.c0 < coveredFirst, rightOpen = coveredEnd < p.c1, middleOpen = middleFirst < middleEnd;
      // The hull of the three parts that may still go lower.
      const int64_t hullFirst = leftOpen ? p.c0 : (middleOpen ? middleFirst : coveredEnd);
      const int64_t hullEnd = rightOpen ? p.c1 : (middleOpen ? middleEnd : coveredFirst);
      first = std::max(first, hullFirst);
      end = std::min(end, hullEnd);
    }
    if (first >= end) continue;
    plan.spans[static_cast<size_t>(count++)] = {static_cast<int32_t>(r), static_cast<int32_t>(first),
                                                static_cast<int32_t>(end - first), static_cast<int32_t>(r * w + first)};
  }
  plan.key = key;
  plan.valid = true;
  plan.count = count;
  spans = plan.spans.data();
  return count;
}

bool FootprintCutter::FrameOf(const Placement& p, SpanFrame& frame) const {
  // The clip in the placement's raster rows and columns, and whether the placement meets it.
  const int64_t rowFirst = std::max<int64_t>(p.r0, clip_.bottom - p.bottom);
  const int64_t rowEnd = std::min<int64_t>(p.r1, clip_.top - p.bottom);
  const int64_t columnFirst = std::max<int64_t>(p.c0, clip_.left - p.left);
  const int64_t columnEnd = std::min<int64_t>(p.c1, clip_.right - p.left);
  if (rowFirst >= rowEnd || columnFirst >= columnEnd) return false;
  frame = {p.bottom * workpiece_.matX + p.left, workpiece_.matX,
           static_cast<int32_t>(rowFirst),      static_cast<int32_t>(rowEnd),
           static_cast<int32_t>(columnFirst),   static_cast<int32_t>(columnEnd)};
  return true;
}

void FootprintCutter::Apply(const Placement& p) {
  SpanFrame frame;
  if (FrameOf(p, frame)) {
    const CellSpan* spans = nullptr;
    const int32_t count = PlanSpans(p, spans);
    float* heights = workpiece_.heights.data();
    const float* values = footprint_->Row(0);
    if (count > 0 &&
        (marking_.record != nullptr ? LowerSpansMarked(heights, frame, values, spans, count, p.zd, marking_)
                                    : LowerSpans(heights, frame, values, spans, count, p.zd))) {
      cellsChanged_ = true;
    }
  }
  previous_ = p;
  previousValid_ = true;
}

StampAccount FootprintCutter::ApplyWithAccounting(const Placement& p) {
  StampAccount account;
  SpanFrame frame;
  if (FrameOf(p, frame)) {
    const CellSpan* spans = nullptr;
    const int32_t count = PlanSpans(p, spans);
    float* heights = workpiece_.heights.data();
    const float* values = footprint_->Row(0);
    if (count > 0 && (marking_.record != nullptr ? AccountSpansMarked(heights, frame, values, spans, count, p.zd,
                                                                      account.volume, account.usedLength, marking_)
                                                 : AccountSpans(heights, frame, values, spans, count, p.zd,
                                                                account.volume, account.usedLength))) {
      cellsChanged_ = true;
    }
  }
  previous_ = p;
  previousValid_ = true;
  return account;
}

template <bool kAccounting>
StampAccount FootprintCutter::StampImpl(int32_t x, int32_t y, float z) {
  if (!Ready()) return {};
  const int64_t R = footprint_->R();
  const int32_t w = footprint_->w();
  const int64_t left = Cell(x) - R, bottom = Cell(y) - R;
  if (CacheHit(left, bottom, z)) return {};
  const Placement p{left, bottom, 0, w, 0, w, Dots(z)};
  if constexpr (kAccounting) {
    return ApplyWithAccounting(p);
  } else {
    Apply(p);
    return {};
  }
}

void FootprintCutter::Stamp(int32_t x, int32_t y, float z) { StampImpl<false>(x, y, z); }

StampAccount FootprintCutter::StampWithAccounting(int32_t x, int32_t y, float z) { return StampImpl<true>(x, y, z); }

void FootprintCutter::MakeWindow(Window& window, int32_t position, int32_t cells) {
  if (window.valid && window.key == position) return;
  const int64_t R = footprint_->R(), w = footprint_->w();
  const int64_t center = Cell(position);
  const int64_t firstRaster = std::clamp<int64_t>(R - center, 0, w);
  const int64_t count = std::min<int64_t>(w, cells - center + R) - firstRaster;
  window.valid = true;
  window.key = position;
  window.firstRaster = static_cast<int32_t>(firstRaster);
  window.count = static_cast<int32_t>(std::max<int64_t>(0, count));
  window.firstGrid = center - R + firstRaster;
}

void FootprintCutter::MakeRowWindowCurrent(int32_t y) { MakeWindow(rowWindow_, y, workpiece_.matY); }

void FootprintCutter::MakeColumnWindowCurrent(int32_t x) { MakeWindow(columnWindow_, x, workpiece_.matX); }

void FootprintCutter::RangeOf(SweepRange range, int32_t& first, int32_t& end) const {
  const int32_t w = footprint_->w(), R = footprint_->R(), band = footprint_->bandWidth();
  switch (range) {
    case SweepRange::kFull:
      first = 0, end = w;
      break;
    case SweepRange::kLowerHalf:
      first = 0, end = R;
      break;
    case SweepRange::kLowerBand:
      first = band, end = R;
      break;
    case SweepRange::kUpperHalf:
      first = R, end = w;
      break;
    case SweepRange::kUpperBand:
      first = R, end = w - band;
      break;
  }
}

// A row sweep places raster columns [first, end) of the rows in the row window at every grid
// column offset a step at `position` covers; a column sweep is the same with rows and columns
// exchanged.
void FootprintCutter::Sweep(bool alongY, int32_t position, float z, SweepRange range) {
  if (!Ready()) return;
  const Window& window = alongY ? columnWindow_ : rowWindow_;
  const int64_t R = footprint_->R();
  const int64_t d0 = Cell(position) - R;
  const bool hit = alongY ? CacheHit(window.firstGrid, d0, z) : CacheHit(d0, window.firstGrid, z);
  if (hit || !window.valid || window.count <= 0) return;
  int32_t first = 0, end = 0;
  RangeOf(range, first, end);
  const int64_t along = alongY ? workpiece_.matY : workpiece_.matX;
  const int64_t dEnd = std::max(d0, Cell(static_cast<int64_t>(position) + 1) - R - 1);
  // Offsets whose range [max(first, -d), min(end, along - d)) is empty touch nothing.
  const int64_t dFirst = std::max<int64_t>(d0, 1 - static_cast<int64_t>(end));
  const int64_t dLast = std::min<int64_t>(dEnd, along - first - 1);
  const float zd = Dots(z);
  const int64_t origin = window.firstGrid - window.firstRaster;  // grid cell of raster row (column) 0
  const int32_t windowEnd = window.firstRaster + window.count;
  for (int64_t d = dFirst; d <= dLast; ++d) {
    if (alongY) {
      Apply({origin, d, first, end, window.firstRaster, windowEnd, zd});
    } else {
      Apply({d, origin, window.firstRaster, windowEnd, first, end, zd});
    }
  }
}

void FootprintCutter::Fill(bool alongY, int32_t a, int32_t b) {
  if (!Ready()) return;
  const Window& window = alongY ? columnWindow_ : rowWindow_;
  if (!window.valid || window.count <= 0) return;
  const int64_t along = alongY ? workpiece_.matY : workpiece_.matX;
  const int64_t matX = workpiece_.matX;
  const int64_t last = workpiece_.zoom > workpiece_.scale ? Cell(b) - 1 : Cell(static_cast<int64_t>(b) - 1);
  const int64_t from = std::max<int64_t>(0, Cell(a)), to = std::min<int64_t>(last, along - 1);
  if (from > to) return;
  const float zc = Dots(cachedDepth_);
  float* heights = workpiece_.heights.data();
  const float* cross = footprint_->CrossSectionData();
  // The window's rows (columns) and the filled stretch, inside the clip.
  const int64_t windowFirst = std::max(window.firstGrid, alongY ? clip_.left : clip_.bottom);
  const int64_t windowEnd = std::min(window.firstGrid + window.count, alongY ? clip_.right : clip_.top);
  const int64_t stretchFirst = std::max(from, alongY ? clip_.bottom : clip_.left);
  const int64_t stretchEnd = std::min(to + 1, alongY ? clip_.top : clip_.right);
  if (windowFirst >= windowEnd || stretchFirst >= stretchEnd) return;
  const auto skip = static_cast<int32_t>(windowFirst - window.firstGrid);
  const auto capacity = static_cast<int32_t>(fillSpans_.size());
  int32_t count = 0;
  bool changed = false;
  // Spans in grid rows and columns, already inside the clip.
  const SpanFrame grid{0, matX, 0, workpiece_.matY, 0, workpiece_.matX};
  auto flush = [&] {
    if (count == 0) return;
    if (marking_.record != nullptr) {
      changed |= alongY ? LowerSpansMarked(heights, grid, cross, fillSpans_.data(), count, zc, marking_)
                        : LowerSpansToMarked(heights, grid, cross, fillSpans_.data(), count, zc, marking_);
    } else {
      changed |= alongY ? LowerSpans(heights, grid, cross, fillSpans_.data(), count, zc)
                        : LowerSpansTo(heights, grid, cross, fillSpans_.data(), count, zc);
    }
    count = 0;
  };
  if (alongY) {
    // Grid rows of the stretch, each over the window's columns with the raster columns' minima.
    for (int64_t p = stretchFirst; p < stretchEnd; ++p) {
      fillSpans_[static_cast<size_t>(count++)] = {static_cast<int32_t>(p), static_cast<int32_t>(windowFirst),
                                                  static_cast<int32_t>(windowEnd - windowFirst),
                                                  window.firstRaster + skip};
      if (count == capacity) flush();
    }
  } else {
    // Each window row to one depth over the grid columns of the stretch.
    for (int64_t g = windowFirst; g < windowEnd; ++g) {
      fillSpans_[static_cast<size_t>(count++)] = {static_cast<int32_t>(g), static_cast<int32_t>(stretchFirst),
                                                  static_cast<int32_t>(stretchEnd - stretchFirst),
                                                  window.firstRaster + static_cast<int32_t>(g - window.firstGrid)};
      if (count == capacity) flush();
    }
  }
  flush();
  if (changed) cellsChanged_ = true;
}

}  // namespace kelvora

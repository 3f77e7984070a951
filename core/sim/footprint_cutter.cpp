#include "sim/footprint_cutter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "sim/units.h"

namespace kelvora {
namespace {

// Spans shorter than this on average are not cut to the whole footprints around them.
constexpr int64_t kCellsPerSpanWorthCutting = 8;

}  // namespace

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
  waitingCount_ = 0;  // what the run before left waiting was settled by its end
  lastWaits_ = false;
  holdLast_ = false;
  earlierWholeValid_ = false;
  ForgetPlans();
  cellsChanged_ = false;
  cellsSinceStopCheck_ = 0;
  FitFootprint();
  clip_ = {0, 0, workpiece_.matX, workpiece_.matY};
}

void FootprintCutter::UseFootprint(const Footprint& footprint, const FootprintSpans& spans) {
  Settle();  // made with the footprint before
  footprint_ = &footprint;
  columnKeyValid_ = rowKeyValid_ = false;
  cacheColumn_ = cacheRow_ = -1;
  rowWindow_.valid = columnWindow_.valid = false;
  FitFootprint(spans);
}

void FootprintCutter::FitFootprint(const FootprintSpans& spans) {
  Settle();
  spans_ = &spans;
  previousValid_ = false;  // placed with other values
  earlierWholeValid_ = false;
  FitFootprint();
}

void FootprintCutter::FitFootprint() {
  const auto rows = static_cast<size_t>(std::max(footprint_->w(), 1));
  for (Plan& plan : plans_) plan.spans.resize(rows);
  fillSpans_.resize(rows);
  cutSpans_.resize(rows);
  ForgetPlans();
}

void FootprintCutter::ForgetPlans() {
  for (Plan& plan : plans_) plan.valid = false;
}

void FootprintCutter::CopyDecisions(const FootprintCutter& other) {
  Settle();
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
  earlierWholeValid_ = other.earlierWholeValid_;
  earlierWhole_ = other.earlierWhole_;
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

int32_t FootprintCutter::PlanSpans(const Placement& p, const Placement* before, const Placement* next,
                                   const CellSpan*& spans) {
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
  const int64_t dx = before != nullptr ? p.left - before->left : 0,
                dy = before != nullptr ? p.bottom - before->bottom : 0;
  const bool nextToPrevious = before != nullptr && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 && p.zd >= before->zd;
  // Likewise the next placement, one cell away at most and deeper, lowers every cell where it
  // puts a value as low or lower than this one would. Deeper, not as deep: two placements
  // at one depth must not each leave a cell to the other.
  const int64_t ndx = next != nullptr ? p.left - next->left : 0, ndy = next != nullptr ? p.bottom - next->bottom : 0;
  const bool deeperNext = next != nullptr && ndx >= -1 && ndx <= 1 && ndy >= -1 && ndy <= 1 && next->zd < p.zd;
  // The spans are kept relative to the placement's corner: a placement like the last one
  // (same shape, cut by the grid alike, offset from and shape of its predecessor) reuses them.
  PlanKey key{rLo, rHi, cLo, cHi, p.r0, p.r1,           p.c0,       p.c1,           0, 0, 0, 0, 0, 0, 0,
              0,   0,   0,   0,   0,    nextToPrevious, deeperNext, cuttingPartOnly};
  if (nextToPrevious) {
    key.dx = dx, key.dy = dy;
    key.previousR0 = before->r0, key.previousR1 = before->r1;
    key.previousC0 = before->c0, key.previousC1 = before->c1;
  }
  if (deeperNext) {
    key.nextDx = ndx, key.nextDy = ndy;
    key.nextR0 = next->r0, key.nextR1 = next->r1;
    key.nextC0 = next->c0, key.nextC1 = next->c1;
  }
  // The plan made last is the likeliest, then the others in turn.
  for (int32_t k = 0; k < kKeptPlans; ++k) {
    const Plan& kept = plans_[(lastPlan_ + k) % kKeptPlans];
    if (kept.valid && kept.key == key) {
      spans = kept.spans.data();
      plannedCells_ = kept.cells;
      plannedFirst_ = kept.hullFirst, plannedEnd_ = kept.hullEnd;
      return kept.count;
    }
  }
  lastPlan_ = (lastPlan_ + kKeptPlans - 1) % kKeptPlans;
  Plan& plan = plans_[lastPlan_];

  // Cuts [first, end) of raster row r to the hull of what another placement, placed so that
  // row r lies over its row r + oy and column c over c + ox, leaves open: the columns outside
  // its own and those of its span Uncovered.
  auto cutToOpen = [&](const Placement& other, int64_t ox, int64_t oy, int64_t r, int64_t& first, int64_t& end) {
    const int64_t coveredFirst = std::max<int64_t>(p.c0, other.c0 - ox);
    const int64_t coveredEnd = std::min<int64_t>(p.c1, other.c1 - ox);
    const int64_t otherRow = r + oy;
    if (first >= end || coveredFirst >= coveredEnd || otherRow < other.r0 || otherRow >= other.r1) return;
    const ColumnSpan open =
        spans_->Uncovered(static_cast<int32_t>(ox), static_cast<int32_t>(oy), static_cast<int32_t>(r));
    const int64_t middleFirst = std::max<int64_t>(coveredFirst, open.first);
    const int64_t middleEnd = std::min<int64_t>(coveredEnd, open.end);
    const bool leftOpen = p.c0 < coveredFirst, rightOpen = coveredEnd < p.c1, middleOpen = middleFirst < middleEnd;
    // The hull of the three parts that may still go lower.
    const int64_t hullFirst = leftOpen ? p.c0 : (middleOpen ? middleFirst : coveredEnd);
    const int64_t hullEnd = rightOpen ? p.c1 : (middleOpen ? middleEnd : coveredFirst);
    first = std::max(first, hullFirst);
    end = std::min(end, hullEnd);
  };
  const int64_t w = footprint_->w();
  int32_t count = 0;
  int64_t cells = 0, hullFirst = w, hullEnd = 0;
  for (int64_t r = rLo; r < rHi; ++r) {
    int64_t first = cLo, end = cHi;
    if (cuttingPartOnly) {
      const ColumnSpan cut = spans_->Cut(static_cast<int32_t>(r));
      first = std::max<int64_t>(first, cut.first);
      end = std::min<int64_t>(end, cut.end);
    }
    if (nextToPrevious) cutToOpen(*before, dx, dy, r, first, end);
    if (deeperNext) cutToOpen(*next, ndx, ndy, r, first, end);
    if (first >= end) continue;
    cells += end - first;
    hullFirst = std::min(hullFirst, first), hullEnd = std::max(hullEnd, end);
    plan.spans[static_cast<size_t>(count++)] = {static_cast<int32_t>(r), static_cast<int32_t>(first),
                                                static_cast<int32_t>(end - first), static_cast<int32_t>(r * w + first)};
  }
  plan.key = key;
  plan.valid = true;
  plan.count = count;
  plan.cells = plannedCells_ = cells;
  plan.hullFirst = plannedFirst_ = static_cast<int32_t>(hullFirst);
  plan.hullEnd = plannedEnd_ = static_cast<int32_t>(hullEnd);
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
  if (marking_.record != nullptr) {
    // The record marks a cell with the move that lowered it last: a placement is lowered
    // at once, in its move, and leaves no cell to a later one that would go as low.
    Place({p, previous_, {}, earlierWhole_, previousValid_, false, earlierWholeValid_}, nullptr);
    previous_ = p;
    previousValid_ = true;
    if (Whole(p)) {
      earlierWhole_ = p;
      earlierWholeValid_ = true;
    }
    return;
  }
  // A footprint rebuilt in place has other rows; a caller that rebuilds it settles first.
  if (waitingCount_ > 0 && waitingGeneration_ != footprint_->generation()) waitingCount_ = 0, lastWaits_ = false;
  if (lastWaits_) {
    Waiting& last = waiting_[waitingCount_ - 1];
    last.after = p;
    last.hasAfter = true;
  }
  const Waiting made{p, previous_, {}, earlierWhole_, previousValid_, false, earlierWholeValid_};
  previous_ = p;
  previousValid_ = true;
  if (Whole(p)) {
    // Those it is deeper than are lowered now, the others wait on.
    int32_t kept = 0;
    for (int32_t k = 0; k < waitingCount_; ++k) {
      if (waiting_[k].p.zd > p.zd) {
        Place(waiting_[k], &p);
      } else {
        if (kept != k) waiting_[kept] = waiting_[k];
        ++kept;
      }
    }
    waitingCount_ = kept;
    earlierWhole_ = p;
    earlierWholeValid_ = true;
  }
  if (waitingCount_ == kMostWaiting) PlaceFirstWaiting(kMostWaiting / 2);
  waiting_[waitingCount_++] = made;
  lastWaits_ = true;
  waitingGeneration_ = footprint_->generation();
}

void FootprintCutter::PlaceFirstWaiting(int32_t count) {
  for (int32_t k = 0; k < count; ++k) Place(waiting_[k], nullptr);
  std::copy(waiting_ + count, waiting_ + waitingCount_, waiting_);
  waitingCount_ -= count;
  if (waitingCount_ == 0) lastWaits_ = false;
}

void FootprintCutter::Settle() {
  if (waitingCount_ == 0) return;
  if (waitingGeneration_ == footprint_->generation()) {
    PlaceFirstWaiting(waitingCount_);
  } else {
    waitingCount_ = 0;
  }
  lastWaits_ = false;
}

int32_t FootprintCutter::CutToLowest(const Placement& p, const Placement& o, const CellSpan*& spans, int32_t count) {
  // Row r of p lies over row r + rowShift of o, column c over c + columnShift; o's run at
  // its smallest value covers [first, end) of p's row, cut to o's columns.
  const int64_t rowShift = p.bottom - o.bottom, columnShift = p.left - o.left;
  const CellSpan* in = spans;
  CellSpan* out = cutSpans_.data();
  int32_t kept = 0;
  for (int32_t s = 0; s < count; ++s) {
    const CellSpan span = in[s];
    int64_t first = span.column, end = first + span.count;
    const int64_t row = span.row + rowShift;
    if (row >= o.r0 && row < o.r1) {
      const ColumnSpan lowest = spans_->Lowest(static_cast<int32_t>(row));
      const int64_t a = std::max<int64_t>(lowest.first, o.c0) - columnShift;
      const int64_t b = std::min<int64_t>(lowest.end, o.c1) - columnShift;
      // What stays open is one piece only when the run reaches past either end.
      if (a < b && a <= first && b > first) {
        first = b;
      } else if (a < b && b >= end && a < end) {
        end = a;
      }
      if (first >= end) continue;
    }
    out[kept++] = {span.row, static_cast<int32_t>(first), static_cast<int32_t>(end - first),
                   span.value + static_cast<int32_t>(first - span.column)};
  }
  spans = out;
  return kept;
}

void FootprintCutter::Place(const Waiting& w, const Placement* laterWhole) {
  const Placement& p = w.p;
  SpanFrame frame;
  if (!FrameOf(p, frame)) return;
  const CellSpan* spans = nullptr;
  int32_t count = PlanSpans(p, w.hasBefore ? &w.before : nullptr, w.hasAfter ? &w.after : nullptr, spans);
  // The spans may lie wholly beside the clip that the placement meets (a strip next to it).
  if (count == 0 || p.left + plannedEnd_ <= clip_.left || p.left + plannedFirst_ >= clip_.right ||
      p.bottom + spans[count - 1].row < clip_.bottom || p.bottom + spans[0].row >= clip_.top) {
    return;
  }
  // A whole footprint no deeper before, or deeper after, puts its smallest value where its
  // run lies: nothing there can go lower by this placement alone.
  // Worth the look only where the spans are long: the edge of a step is a few cells a row.
  if (count > 0 && plannedCells_ >= kCellsPerSpanWorthCutting * count) {
    if (w.hasEarlierWhole && w.earlierWhole.zd <= p.zd) count = CutToLowest(p, w.earlierWhole, spans, count);
    if (laterWhole != nullptr && laterWhole->zd < p.zd) count = CutToLowest(p, *laterWhole, spans, count);
  }
  if (count == 0) return;
  float* heights = workpiece_.heights.data();
  const float* values = footprint_->Row(0);
  if (marking_.record != nullptr ? LowerSpansMarked(heights, frame, values, spans, count, p.zd, marking_)
                                 : LowerSpans(heights, frame, values, spans, count, p.zd)) {
    cellsChanged_ = true;
  }
}

StampAccount FootprintCutter::ApplyWithAccounting(const Placement& p) {
  Settle();  // measured against the cells as every placement before left them
  StampAccount account;
  SpanFrame frame;
  if (FrameOf(p, frame)) {
    const CellSpan* spans = nullptr;
    const int32_t count = PlanSpans(p, previousValid_ ? &previous_ : nullptr, nullptr, spans);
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

template StampAccount FootprintCutter::StampImpl<false>(int32_t x, int32_t y, float z);

void FootprintCutter::Stamp(int32_t x, int32_t y, float z) {
  StampImpl<false>(x, y, z);
  EndCall();
}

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
  SweepImpl(alongY, position, z, range);
  EndCall();
}

void FootprintCutter::SweepImpl(bool alongY, int32_t position, float z, SweepRange range) {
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

#include "sim/material_removal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "sim/units.h"

namespace kelvora {
namespace {

// Off-grid stretches of an accounting move longer than this advance the graph clock in one
// multiplication instead of step by step. Real workpieces are far shorter, so every real
// move keeps the step-by-step sum; only hostile coordinates take the shortcut.
constexpr int64_t kExactIdleSteps = int64_t{1} << 20;

// Footprint cells an accounting move stamps between two polls of the stop check: a few
// milliseconds of stamping, so Stop answers soon while a long move costs no more.
constexpr int64_t kCellsBetweenStopChecks = int64_t{1} << 22;

// Up to this many intervals are counted off the graph clock one subtraction at a time, as
// the rule has it; more (a step of an absurdly slow feed spans hours) are taken in one
// division. Real steps span one interval or two; an off-grid stretch may have a million
// steps, so the bound is kept small.
constexpr int64_t kExactIntervals = 16;

// Lowers cells[k] to zd + values[k] for k in [begin, end); true when any cell was lowered.
// Branch-free so that the compiler can turn it into vector instructions.
bool LowerSpan(float* __restrict cells, const float* __restrict values, int64_t begin, int64_t end, float zd) {
  int32_t lowered = 0;
  for (int64_t k = begin; k < end; ++k) {
    const float u = zd + values[k];
    const float h = cells[k];
    lowered |= u < h;
    cells[k] = u < h ? u : h;
  }
  return lowered != 0;
}

// Lowers cells[k] to v for k in [begin, end); true when any cell was lowered.
bool LowerSpanTo(float* cells, int64_t begin, int64_t end, float v) {
  int32_t lowered = 0;
  for (int64_t k = begin; k < end; ++k) {
    const float h = cells[k];
    lowered |= v < h;
    cells[k] = v < h ? v : h;
  }
  return lowered != 0;
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// a * i / n taken to the nearest whole number, halves away from zero, exactly, for
// |a| < 2^33 and 0 <= i <= n < 2^33 (the differences of two int32 values).
int64_t RoundedRatio(int64_t a, int64_t i, int64_t n) {
  if (n == 0) return 0;
  const auto m = static_cast<uint64_t>(Abs64(a));
  const auto un = static_cast<uint64_t>(n), ui = static_cast<uint64_t>(i);
  const uint64_t product = (m % un) * ui;  // below n^2 < 2^64 because m % n < n and i <= n
  uint64_t q = (m / un) * ui + product / un;
  if (2 * (product % un) >= un) ++q;
  return a < 0 ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

// [first, last] = the indices in [lo, hi] where a monotone pos(i) lies in [low, high].
// Returns false when there are none.
template <class Position>
bool ClipIndices(int64_t lo, int64_t hi, Position pos, int64_t low, int64_t high, int64_t& first, int64_t& last) {
  const bool rising = pos(lo) <= pos(hi);
  // Smallest i in [lo, hi + 1) for which inside(i) holds, for inside monotone false..true.
  auto search = [&](auto inside) {
    int64_t a = lo, b = hi + 1;
    while (a < b) {
      int64_t mid = a + (b - a) / 2;
      if (inside(mid))
        b = mid;
      else
        a = mid + 1;
    }
    return a;
  };
  if (rising) {
    first = search([&](int64_t i) { return pos(i) >= low; });
    last = search([&](int64_t i) { return pos(i) > high; }) - 1;
  } else {
    first = search([&](int64_t i) { return pos(i) <= high; });
    last = search([&](int64_t i) { return pos(i) < low; }) - 1;
  }
  return first <= last;
}

// Depth at step i of n: fractional steps with Z smoothing, whole steps without.
float DepthAt(bool smoothing, int64_t z0, int64_t dz, int64_t i, int64_t n) {
  if (smoothing) {
    return static_cast<float>(z0) + static_cast<float>(i) * static_cast<float>(dz) / static_cast<float>(n);
  }
  return static_cast<float>(z0 + RoundedRatio(dz, i, n));
}

float StepSeconds(float length, float speed) {
  if (!(speed > 0.0f) || !std::isfinite(speed)) return 0.0f;  // no clock rather than a hang
  const float seconds = length / speed;
  return std::isfinite(seconds) ? seconds : 0.0f;
}

}  // namespace

MaterialRemoval::MaterialRemoval(Workpiece& workpiece, const Footprint& footprint)
    : workpiece_(workpiece), footprint_(&footprint) {}

void MaterialRemoval::UseFootprint(const Footprint& footprint) {
  footprint_ = &footprint;
  columnKeyValid_ = rowKeyValid_ = false;
  cacheColumn_ = cacheRow_ = -1;
  rowWindow_.valid = columnWindow_.valid = false;
}

void MaterialRemoval::AttachGraphs(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval) {
  volumeGraph_ = volumeGraph;
  lengthGraph_ = lengthGraph;
  samplingInterval_ = samplingInterval;
}

bool MaterialRemoval::Ready() const {
  const Workpiece& wp = workpiece_;
  // The zoom bound keeps 2 * position * zoom of any int32 position within int64.
  return footprint_->Built() && wp.matX > 0 && wp.matY > 0 && wp.scale > 0 && wp.zoom > 0 && wp.zoom <= (1 << 24) &&
         wp.heights.size() == static_cast<size_t>(wp.matX) * static_cast<size_t>(wp.matY);
}

int64_t MaterialRemoval::Cell(int64_t p) const {
  return FloorDiv(2 * p * workpiece_.zoom + workpiece_.scale, 2 * static_cast<int64_t>(workpiece_.scale));
}

float MaterialRemoval::Dots(float z) const { return DotsOfSteps(z, workpiece_.zoom, workpiece_.scale); }

// Step positions beyond these cannot place any part of the footprint (nor of a sweep, which
// reaches one step further) on a grid of `cells` cells; generous by a few cells.
MaterialRemoval::StepBounds MaterialRemoval::BoundsFor(int32_t cells) const {
  const int64_t scale = workpiece_.scale, zoom = workpiece_.zoom, w = footprint_->w();
  const int64_t lowCell = -w - 4, highCell = static_cast<int64_t>(cells) + w + 4;
  return {FloorDiv(lowCell * scale, zoom) - 2, FloorDiv(highCell * scale + zoom - 1, zoom) + 2};
}

void MaterialRemoval::BeginRun(bool accounting, bool zSmoothing) {
  accounting_ = accounting;
  zSmoothing_ = zSmoothing;
  columnKeyValid_ = rowKeyValid_ = false;
  cacheColumn_ = cacheRow_ = -1;
  cachedDepth_ = static_cast<float>(workpiece_.matZ);
  rowWindow_.valid = columnWindow_.valid = false;
  cellsSinceStopCheck_ = 0;
  sampleIndex_ = 0;
  volumeTotal_ = usedLength_ = timeAccumulator_ = 0.0f;
  if (!accounting) return;
  for (GraphSink* graph : {volumeGraph_, lengthGraph_}) {
    if (graph != nullptr && graph->IsVisible()) graph->SetSamplingInterval(samplingInterval_);
  }
}

void MaterialRemoval::SetGraphScales() {
  if (!accounting_) return;
  const float diameter = footprint_->toolDiameter();
  if (volumeGraph_ != nullptr && volumeGraph_->IsVisible()) volumeGraph_->SetScale(diameter * diameter * diameter);
  if (lengthGraph_ != nullptr && lengthGraph_->IsVisible()) lengthGraph_->SetScale(diameter);
}

bool MaterialRemoval::CacheHit(int64_t column, int64_t row, float z) {
  if (columnKeyValid_ && rowKeyValid_ && column == cacheColumn_ && row == cacheRow_ && z >= cachedDepth_) {
    cachedDepth_ = z;
    return true;
  }
  SetCache(column, row, z);
  return false;
}

void MaterialRemoval::SetCache(int64_t column, int64_t row, float z) {
  cacheColumn_ = column;
  cacheRow_ = row;
  columnKeyValid_ = rowKeyValid_ = true;
  cachedDepth_ = z;
}

template <bool kAccounting>
StampAccount MaterialRemoval::StampImpl(int32_t x, int32_t y, float z) {
  StampAccount account;
  if (!Ready()) return account;
  const int64_t R = footprint_->R(), w = footprint_->w();
  const int64_t left = Cell(x) - R, bottom = Cell(y) - R;
  if (CacheHit(left, bottom, z)) return account;
  const int64_t matX = workpiece_.matX, matY = workpiece_.matY;
  const int64_t c0 = std::max<int64_t>(0, -left), c1 = std::min<int64_t>(w, matX - left);
  const int64_t r0 = std::max<int64_t>(0, -bottom), r1 = std::min<int64_t>(w, matY - bottom);
  if (c0 >= c1 || r0 >= r1) return account;
  const float zd = Dots(z);
  bool changed = false;
  for (int64_t r = r0; r < r1; ++r) {
    // Pointers to the first cell inside the grid, never before the array.
    const float* values = footprint_->Row(static_cast<int32_t>(r)) + c0;
    float* cells = workpiece_.heights.data() + (bottom + r) * matX + (left + c0);
    if constexpr (!kAccounting) {
      changed |= LowerSpan(cells, values, 0, c1 - c0, zd);
      continue;
    }
    for (int64_t c = 0; c < c1 - c0; ++c) {
      const float u = zd + values[c];
      const float height = cells[c];
      if (u < height) {
        account.volume += height - u;
        account.usedLength = std::max(account.usedLength, height - zd);
        cells[c] = u;
        changed = true;
      }
    }
  }
  if (changed) cellsChanged = 1;
  return account;
}

void MaterialRemoval::Stamp(int32_t x, int32_t y, float z) { StampImpl<false>(x, y, z); }

StampAccount MaterialRemoval::StampWithAccounting(int32_t x, int32_t y, float z) { return StampImpl<true>(x, y, z); }

void MaterialRemoval::MakeWindow(Window& window, int32_t position, int32_t cells) {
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

void MaterialRemoval::MakeRowWindowCurrent(int32_t y) { MakeWindow(rowWindow_, y, workpiece_.matY); }

void MaterialRemoval::MakeColumnWindowCurrent(int32_t x) { MakeWindow(columnWindow_, x, workpiece_.matX); }

void MaterialRemoval::RangeOf(SweepRange range, int32_t& first, int32_t& end) const {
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

void MaterialRemoval::RowSweep(int32_t x, float z, SweepRange range) { Sweep(false, x, z, range); }

void MaterialRemoval::ColumnSweep(int32_t y, float z, SweepRange range) { Sweep(true, y, z, range); }

// A row sweep places raster columns [first, end) of the rows in the row window at every grid
// column offset a step at `position` covers; a column sweep is the same with rows and columns
// exchanged.
void MaterialRemoval::Sweep(bool alongY, int32_t position, float z, SweepRange range) {
  if (!Ready()) return;
  const Window& window = alongY ? columnWindow_ : rowWindow_;
  const int64_t R = footprint_->R();
  const int64_t d0 = Cell(position) - R;
  const bool hit = alongY ? CacheHit(window.firstGrid, d0, z) : CacheHit(d0, window.firstGrid, z);
  if (hit || !window.valid || window.count <= 0) return;
  int32_t first = 0, end = 0;
  RangeOf(range, first, end);
  const int64_t along = alongY ? workpiece_.matY : workpiece_.matX;
  const int64_t matX = workpiece_.matX;
  const int64_t dEnd = std::max(d0, Cell(static_cast<int64_t>(position) + 1) - R - 1);
  // Offsets whose range [max(first, -d), min(end, along - d)) is empty touch nothing.
  const int64_t dFirst = std::max<int64_t>(d0, 1 - static_cast<int64_t>(end));
  const int64_t dLast = std::min<int64_t>(dEnd, along - first - 1);
  const float zd = Dots(z);
  float* heights = workpiece_.heights.data();
  bool changed = false;
  for (int64_t d = dFirst; d <= dLast; ++d) {
    const int64_t k0 = std::max<int64_t>(first, -d), k1 = std::min<int64_t>(end, along - d);
    if (alongY) {
      // Raster rows k, window columns: both row-major and contiguous.
      for (int64_t k = k0; k < k1; ++k) {
        const float* values = footprint_->Row(static_cast<int32_t>(k)) + window.firstRaster;
        float* cells = heights + (d + k) * matX + window.firstGrid;
        changed |= LowerSpan(cells, values, 0, window.count, zd);
      }
    } else {
      for (int32_t r = 0; r < window.count; ++r) {
        const float* values = footprint_->Row(window.firstRaster + r) + k0;
        float* cells = heights + (window.firstGrid + r) * matX + (d + k0);
        changed |= LowerSpan(cells, values, 0, k1 - k0, zd);
      }
    }
  }
  if (changed) cellsChanged = 1;
}

void MaterialRemoval::FillAlongRow(int32_t xa, int32_t xb) { Fill(false, xa, xb); }

void MaterialRemoval::FillAlongColumn(int32_t ya, int32_t yb) { Fill(true, ya, yb); }

void MaterialRemoval::Fill(bool alongY, int32_t a, int32_t b) {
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
  const float* cross = footprint_->CrossSectionData() + window.firstRaster;
  bool changed = false;
  if (alongY) {
    // Grid rows from..to, each over the window's columns with the raster columns' minima.
    for (int64_t p = from; p <= to; ++p) {
      changed |= LowerSpan(heights + p * matX + window.firstGrid, cross, 0, window.count, zc);
    }
  } else {
    // Each window row to one depth over grid columns from..to.
    for (int32_t k = 0; k < window.count; ++k) {
      changed |= LowerSpanTo(heights + (window.firstGrid + k) * matX, from, to + 1, zc + cross[k]);
    }
  }
  if (changed) cellsChanged = 1;
}

void MaterialRemoval::Move(const StraightMove& move) {
  if (!Ready()) return;
  if (!(move.z0 < workpiece_.matZ || move.z1 < workpiece_.matZ)) return;
  const bool still = move.x0 == move.x1, level = move.y0 == move.y1;
  if (still && level) {
    if (move.z1 < move.z0) Stamp(move.x1, move.y1, static_cast<float>(move.z1));
  } else if (level) {
    AxisMove(false, move);
  } else if (still) {
    AxisMove(true, move);
  } else {
    DiagonalMove(move);
  }
}

void MaterialRemoval::AxisMove(bool alongY, const StraightMove& move) {
  const int32_t fixed = alongY ? move.x1 : move.y1;
  if (alongY)
    MakeColumnWindowCurrent(fixed);
  else
    MakeRowWindowCurrent(fixed);
  const Window& window = alongY ? columnWindow_ : rowWindow_;
  if (window.count <= 0) return;

  const int64_t a0 = alongY ? move.y0 : move.x0, a1 = alongY ? move.y1 : move.x1;
  const int64_t z0 = move.z0, z1 = move.z1, dz = z1 - z0;
  const int64_t n = Abs64(a1 - a0);
  const int64_t sign = a1 > a0 ? 1 : -1;
  const bool forward = sign > 0;
  const float slope = footprint_->flankSlope();
  const int64_t R = footprint_->R();
  const int64_t otherKey = window.firstGrid;
  auto clearKey = [&] { alongY ? ClearRowKey() : ClearColumnKey(); };
  auto at = [&](int64_t i) { return a0 + sign * i; };
  auto depth = [&](int64_t i) { return DepthAt(zSmoothing_, z0, dz, i, n); };
  // The state a sweep at step i leaves in the cache, for the steps that are skipped.
  auto skipTo = [&](int64_t i) {
    const int64_t key = Cell(at(i)) - R;
    if (alongY)
      SetCache(otherKey, key, depth(i));
    else
      SetCache(key, otherKey, depth(i));
  };
  const StepBounds bounds = BoundsFor(alongY ? workpiece_.matY : workpiece_.matX);
  auto sweeps = [&](int64_t from, int64_t to, SweepRange range) {
    int64_t first = 0, last = -1;
    if (!ClipIndices(from, to, at, bounds.low, bounds.high, first, last)) {
      skipTo(to);
      return;
    }
    if (first > from) skipTo(first - 1);
    for (int64_t i = first; i <= last; ++i) Sweep(alongY, static_cast<int32_t>(at(i)), depth(i), range);
    if (last < to) skipTo(to);
  };

  using enum SweepRange;
  if (dz == 0) {
    clearKey();
    Sweep(alongY, static_cast<int32_t>(a0), static_cast<float>(z0), forward ? kLowerHalf : kUpperHalf);
    const auto lowEnd = static_cast<int32_t>(std::min(a0, a1)), highEnd = static_cast<int32_t>(std::max(a0, a1));
    Fill(alongY, lowEnd, highEnd);
    Sweep(alongY, static_cast<int32_t>(a1), static_cast<float>(z1), forward ? kUpperHalf : kLowerHalf);
  } else if (dz < 0) {
    const bool steep = static_cast<float>(-dz) > static_cast<float>(n) * slope;
    sweeps(0, n - 1, forward ? (steep ? kLowerHalf : kLowerBand) : (steep ? kUpperHalf : kUpperBand));
    clearKey();
    Sweep(alongY, static_cast<int32_t>(a1), static_cast<float>(z1), kFull);
  } else {
    const bool steep = static_cast<float>(dz) > static_cast<float>(n) * slope;
    clearKey();
    Sweep(alongY, static_cast<int32_t>(a0), static_cast<float>(z0), kFull);
    sweeps(1, n, forward ? (steep ? kUpperHalf : kUpperBand) : (steep ? kLowerHalf : kLowerBand));
  }
}

void MaterialRemoval::DiagonalMove(const StraightMove& move) { LineSteps(move, false, 0.0f); }

// Steps i = 0..n along the major axis (Y when |dx| < |dy|, else X), the minor coordinate
// taken to the nearest step: a plain stamp per step, or an accounting step that advances the
// graph clock by `seconds` for every step but the first.
void MaterialRemoval::LineSteps(const StraightMove& move, bool accounting, float seconds) {
  const int64_t dx = static_cast<int64_t>(move.x1) - move.x0, dy = static_cast<int64_t>(move.y1) - move.y0;
  const bool alongY = Abs64(dx) < Abs64(dy);
  const int64_t a0 = alongY ? move.y0 : move.x0, b0 = alongY ? move.x0 : move.y0;
  const int64_t da = alongY ? dy : dx, db = alongY ? dx : dy;
  const int64_t n = Abs64(da), sign = da > 0 ? 1 : -1;
  const int64_t z0 = move.z0, dz = static_cast<int64_t>(move.z1) - move.z0;
  const int64_t R = footprint_->R();
  auto major = [&](int64_t i) { return a0 + sign * i; };
  auto minor = [&](int64_t i) { return b0 + RoundedRatio(db, i, n); };
  auto depth = [&](int64_t i) { return DepthAt(zSmoothing_, z0, dz, i, n); };
  auto xAt = [&](int64_t i) { return static_cast<int32_t>(alongY ? minor(i) : major(i)); };
  auto yAt = [&](int64_t i) { return static_cast<int32_t>(alongY ? major(i) : minor(i)); };
  auto skipTo = [&](int64_t i) { SetCache(Cell(xAt(i)) - R, Cell(yAt(i)) - R, depth(i)); };

  const StepBounds majorBounds = BoundsFor(alongY ? workpiece_.matY : workpiece_.matX);
  const StepBounds minorBounds = BoundsFor(alongY ? workpiece_.matX : workpiece_.matY);
  int64_t first = 0, last = -1;
  bool any = ClipIndices(0, n, major, majorBounds.low, majorBounds.high, first, last);
  if (any) any = ClipIndices(first, last, minor, minorBounds.low, minorBounds.high, first, last);
  if (!any) {
    if (accounting) AdvanceIdle(n, seconds);
    skipTo(n);
    return;
  }
  // A move resumed inside starts at its stopped step; the steps before it were done.
  const bool resumed = accounting && firstStep_ > first;
  if (resumed) first = std::min(firstStep_, last + 1);
  if (first > 0) {
    if (accounting && !resumed) AdvanceIdle(first - 1, seconds);
    skipTo(first - 1);
  }
  for (int64_t i = first; i <= last; ++i) {
    if (!accounting) {
      Stamp(xAt(i), yAt(i), depth(i));
    } else {
      if (i > 0 && StopBetweenSteps()) {
        stoppedAtStep_ = i;
        return;
      }
      AccountingStep(xAt(i), yAt(i), depth(i), i == 0 ? 0.0f : seconds);
    }
  }
  if (last < n) {
    if (accounting) AdvanceIdle(n - last, seconds);
    skipTo(n);
  }
}

int64_t MaterialRemoval::MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep) {
  firstStep_ = firstStep;
  stoppedAtStep_ = -1;
  if (!Ready()) return -1;
  const float dx = static_cast<float>(static_cast<int64_t>(move.x1) - move.x0);
  const float dy = static_cast<float>(static_cast<int64_t>(move.y1) - move.y0);
  const float dz = static_cast<float>(static_cast<int64_t>(move.z1) - move.z0);
  if (std::fabs(dx) < std::fabs(dy)) {
    const float a = dx / dy, b = dz / dy;
    LineSteps(move, true, StepSeconds(std::sqrt(a * a + b * b + 1.0f), speed));
  } else if (move.x0 != move.x1) {
    const float a = dy / dx, b = dz / dx;
    LineSteps(move, true, StepSeconds(std::sqrt(a * a + b * b + 1.0f), speed));
  } else {
    VerticalAccounting(move, StepSeconds(1.0f, speed));
  }
  return stoppedAtStep_;
}

bool MaterialRemoval::StopBetweenSteps() {
  if (stopCheck_ == nullptr) return false;
  cellsSinceStopCheck_ += int64_t{footprint_->w()} * footprint_->w();
  if (cellsSinceStopCheck_ < kCellsBetweenStopChecks) return false;
  cellsSinceStopCheck_ = 0;
  return stopCheck_->StopRequested();
}

// Every whole step from z0 to z1 at (x1, y1). Steps that cannot cut are not stamped: going
// up, every stamp after the first finds the cache at its cell and depth; going down, stamps
// whose shallowest tool surface is at or above the highest cell under the footprint.
void MaterialRemoval::VerticalAccounting(const StraightMove& move, float seconds) {
  const int64_t z0 = move.z0, z1 = move.z1, steps = Abs64(z1 - z0);
  const int64_t R = footprint_->R(), w = footprint_->w();
  const int64_t left = Cell(move.x1) - R, bottom = Cell(move.y1) - R;
  const int64_t matX = workpiece_.matX, matY = workpiece_.matY;
  const int64_t c0 = std::max<int64_t>(0, -left), c1 = std::min<int64_t>(w, matX - left);
  const int64_t r0 = std::max<int64_t>(0, -bottom), r1 = std::min<int64_t>(w, matY - bottom);
  if (c0 >= c1 || r0 >= r1 || footprint_->SmallestValue() == kNoCut) {
    AdvanceIdle(steps, seconds);
    SetCache(left, bottom, static_cast<float>(z1));
    return;
  }
  if (z1 >= z0) {
    AccountingStep(move.x1, move.y1, static_cast<float>(z0), 0.0f);
    AdvanceIdle(steps, seconds);
    cachedDepth_ = static_cast<float>(z1);
    return;
  }
  float highest = -std::numeric_limits<float>::infinity();
  for (int64_t r = r0; r < r1; ++r) {
    const float* cells = workpiece_.heights.data() + (bottom + r) * matX + (left + c0);
    for (int64_t c = 0; c < c1 - c0; ++c) highest = std::max(highest, cells[c]);
  }
  const float smallest = footprint_->SmallestValue();
  // Number of leading steps that cut nothing (zd + smallest is monotone in the step).
  int64_t a = 0, b = steps + 1;
  while (a < b) {
    const int64_t mid = a + (b - a) / 2;
    if (Dots(static_cast<float>(z0 - mid)) + smallest < highest)
      b = mid;
    else
      a = mid + 1;
  }
  // A move resumed inside starts at its stopped step; the steps before it were done.
  const bool resumed = firstStep_ > a;
  const int64_t idle = resumed ? std::min(firstStep_, steps + 1) : a;
  if (idle > 0) {
    if (!resumed) AdvanceIdle(idle - 1, seconds);
    SetCache(left, bottom, static_cast<float>(z0 - (idle - 1)));
  }
  for (int64_t k = idle; k <= steps; ++k) {
    if (k > 0 && StopBetweenSteps()) {
      stoppedAtStep_ = k;
      return;
    }
    AccountingStep(move.x1, move.y1, static_cast<float>(z0 - k), k == 0 ? 0.0f : seconds);
  }
}

void MaterialRemoval::AccountingStep(int32_t x, int32_t y, float z, float seconds) {
  const StampAccount account = StampWithAccounting(x, y, z);
  volumeTotal_ += account.volume;
  usedLength_ = std::max(usedLength_, account.usedLength);
  timeAccumulator_ += seconds;
  GiveSamples();
}

// Steps that cut nothing: only the graph clock moves.
void MaterialRemoval::AdvanceIdle(int64_t steps, float seconds) {
  if (steps <= 0 || seconds == 0.0f) return;
  const int64_t exact = std::min(steps, kExactIdleSteps);
  for (int64_t k = 0; k < exact; ++k) {
    timeAccumulator_ += seconds;
    GiveSamples();
  }
  if (steps > exact) {
    timeAccumulator_ += static_cast<float>(static_cast<double>(seconds) * static_cast<double>(steps - exact));
    GiveSamples();
  }
}

void MaterialRemoval::GiveSamples() {
  const float interval = samplingInterval_;
  if (!(interval > 0.0f) || !std::isfinite(interval) || !(timeAccumulator_ >= interval)) return;
  // The intervals that have passed: the first takes the totals, the others are empty, since
  // nothing was stamped within them. They are counted, not given one by one.
  int64_t due = 0;
  if (timeAccumulator_ < interval * static_cast<float>(kExactIntervals)) {
    while (timeAccumulator_ >= interval) {
      timeAccumulator_ -= interval;
      ++due;
    }
  } else {
    // Also where subtracting T would no longer change G.
    const double g = timeAccumulator_, t = interval;
    const double whole = std::isfinite(g) ? std::floor(g / t) : 9.0e18;
    due = whole < 9.0e18 ? static_cast<int64_t>(whole) : int64_t{9000000000000000000};
    timeAccumulator_ = std::isfinite(g) ? static_cast<float>(std::fmod(g, t)) : 0.0f;
  }
  if (due == 0) return;
  const double stepsPerMm = footprint_->stepsPerMm() > 0 ? footprint_->stepsPerMm() : 1;
  const double dotMm = static_cast<double>(workpiece_.scale) / (workpiece_.zoom * stepsPerMm);
  // The index wraps, never overflows.
  const auto first = static_cast<uint32_t>(sampleIndex_) + 1u;
  const auto firstEmpty = static_cast<int32_t>(first + 1u);
  sampleIndex_ = static_cast<int32_t>(first + static_cast<uint32_t>(static_cast<uint64_t>(due - 1)));
  if (volumeGraph_ != nullptr && volumeGraph_->IsVisible()) {
    volumeGraph_->AddSample(static_cast<int32_t>(first), static_cast<float>(volumeTotal_ * dotMm * dotMm * dotMm));
    if (due > 1) volumeGraph_->AddEmptySamples(firstEmpty, due - 1);
    volumeTotal_ = 0.0f;
  }
  if (lengthGraph_ != nullptr && lengthGraph_->IsVisible()) {
    lengthGraph_->AddSample(static_cast<int32_t>(first), static_cast<float>(usedLength_ * dotMm));
    if (due > 1) lengthGraph_->AddEmptySamples(firstEmpty, due - 1);
    usedLength_ = 0.0f;
  }
}

}  // namespace kelvora

// The two forms of a straight move of the footprint cutter, built from its primitives.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "sim/footprint_cutter.h"
#include "sim/units.h"

namespace kelvora {
namespace {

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

// Footprint cells an accounting move stamps between two polls of the stop check: a few
// milliseconds of stamping, so Stop answers soon while a long move costs no more.
constexpr int64_t kCellsBetweenStopChecks = int64_t{1} << 22;

// Steps of a plunge stamped one by one before the next look for steps that repeat them: the
// look costs about one stamp.
constexpr int64_t kStepsBetweenRepeats = 16;

float StepSeconds(float length, float speed) {
  if (!(speed > 0.0f) || !std::isfinite(speed)) return 0.0f;  // no clock rather than a hang
  const float seconds = length / speed;
  return std::isfinite(seconds) ? seconds : 0.0f;
}

}  // namespace

void FootprintCutter::Move(const StraightMove& move) {
  if (!Ready()) return;
  if (!(move.z0 < workpiece_.matZ || move.z1 < workpiece_.matZ)) return;
  const bool still = move.x0 == move.x1, level = move.y0 == move.y1;
  if (still && level) {
    if (move.z1 < move.z0) StampImpl<false>(move.x1, move.y1, static_cast<float>(move.z1));
  } else if (level) {
    AxisMove(false, move);
  } else if (still) {
    AxisMove(true, move);
  } else {
    LineSteps(move, false, 0.0f);
  }
  EndCall();
}

bool FootprintCutter::Reaches(const StraightMove& move) const {
  // A step's sweep covers the cells of the step it stands on and the footprint around them.
  const int64_t pad = static_cast<int64_t>(footprint_->w()) + workpiece_.zoom / workpiece_.scale + 2;
  const int64_t left = Cell(std::min(move.x0, move.x1)) - pad, right = Cell(std::max(move.x0, move.x1)) + pad;
  const int64_t bottom = Cell(std::min(move.y0, move.y1)) - pad, top = Cell(std::max(move.y0, move.y1)) + pad;
  return right >= clip_.left && left < clip_.right && top >= clip_.bottom && bottom < clip_.top;
}

void FootprintCutter::PassOver(const StraightMove& move) {
  if (!Ready()) return;
  if (!(move.z0 < workpiece_.matZ || move.z1 < workpiece_.matZ)) return;
  const bool still = move.x0 == move.x1, level = move.y0 == move.y1;
  const int64_t R = footprint_->R();
  if (still && level) {
    if (move.z1 < move.z0) PassOverStamp(move.x1, move.y1, static_cast<float>(move.z1));
    return;
  }
  // Every form ends with a step at the end of the move: a sweep or stamp there, or the cache
  // set as such a step would set it, at the depth of the last step.
  const int64_t dx = static_cast<int64_t>(move.x1) - move.x0, dy = static_cast<int64_t>(move.y1) - move.y0;
  const int64_t dz = static_cast<int64_t>(move.z1) - move.z0;
  const int64_t n = level ? Abs64(dx) : still ? Abs64(dy) : std::max(Abs64(dx), Abs64(dy));
  const float last =
      (level || still) && dz <= 0 ? static_cast<float>(move.z1) : DepthAt(zSmoothing_, move.z0, dz, n, n);
  if (level) {
    MakeRowWindowCurrent(move.y1);
    if (rowWindow_.count > 0) SetCache(Cell(move.x1) - R, rowWindow_.firstGrid, last);
  } else if (still) {
    MakeColumnWindowCurrent(move.x1);
    if (columnWindow_.count > 0) SetCache(columnWindow_.firstGrid, Cell(move.y1) - R, last);
  } else {
    SetCache(Cell(move.x1) - R, Cell(move.y1) - R, last);
  }
}

void FootprintCutter::PassOverStamp(int32_t x, int32_t y, float z) {
  if (!Ready()) return;
  SetCache(Cell(x) - footprint_->R(), Cell(y) - footprint_->R(), z);
}

void FootprintCutter::AxisMove(bool alongY, const StraightMove& move) {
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
    for (int64_t i = first; i <= last; ++i) SweepImpl(alongY, static_cast<int32_t>(at(i)), depth(i), range);
    if (last < to) skipTo(to);
  };

  using enum SweepRange;
  if (dz == 0) {
    clearKey();
    SweepImpl(alongY, static_cast<int32_t>(a0), static_cast<float>(z0), forward ? kLowerHalf : kUpperHalf);
    const auto lowEnd = static_cast<int32_t>(std::min(a0, a1)), highEnd = static_cast<int32_t>(std::max(a0, a1));
    Fill(alongY, lowEnd, highEnd);
    SweepImpl(alongY, static_cast<int32_t>(a1), static_cast<float>(z1), forward ? kUpperHalf : kLowerHalf);
  } else if (dz < 0) {
    const bool steep = static_cast<float>(-dz) > static_cast<float>(n) * slope;
    sweeps(0, n - 1, forward ? (steep ? kLowerHalf : kLowerBand) : (steep ? kUpperHalf : kUpperBand));
    clearKey();
    SweepImpl(alongY, static_cast<int32_t>(a1), static_cast<float>(z1), kFull);
  } else {
    const bool steep = static_cast<float>(dz) > static_cast<float>(n) * slope;
    clearKey();
    SweepImpl(alongY, static_cast<int32_t>(a0), static_cast<float>(z0), kFull);
    sweeps(1, n, forward ? (steep ? kUpperHalf : kUpperBand) : (steep ? kLowerHalf : kLowerBand));
  }
}

// Steps i = 0..n along the major axis (Y when |dx| < |dy|, else X), the minor coordinate
// taken to the nearest step: a plain stamp per step, or an accounting step that advances the
// graph clock by `seconds` for every step but the first.
void FootprintCutter::LineSteps(const StraightMove& move, bool accounting, float seconds) {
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
  auto idle = [&](int64_t steps) {
    if (accounting && graphs_ != nullptr) graphs_->AdvanceIdle(steps, seconds);
  };

  const StepBounds majorBounds = BoundsFor(alongY ? workpiece_.matY : workpiece_.matX);
  const StepBounds minorBounds = BoundsFor(alongY ? workpiece_.matX : workpiece_.matY);
  int64_t first = 0, last = -1;
  bool any = ClipIndices(0, n, major, majorBounds.low, majorBounds.high, first, last);
  if (any) any = ClipIndices(first, last, minor, minorBounds.low, minorBounds.high, first, last);
  if (!any) {
    idle(n);
    skipTo(n);
    return;
  }
  // A move resumed inside starts at its stopped step; the steps before it were done.
  const bool resumed = accounting && firstStep_ > first;
  if (resumed) first = std::min(firstStep_, last + 1);
  if (first > 0) {
    if (!resumed) idle(first - 1);
    skipTo(first - 1);
  }
  for (int64_t i = first; i <= last; ++i) {
    if (!accounting) {
      StampImpl<false>(xAt(i), yAt(i), depth(i));
      continue;
    }
    if (i > 0 && StopBetweenSteps()) {
      stoppedAtStep_ = i;
      return;
    }
    AccountingStep(xAt(i), yAt(i), depth(i), i == 0 ? 0.0f : seconds);
  }
  if (last < n) {
    idle(n - last);
    skipTo(n);
  }
}

int64_t FootprintCutter::MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep) {
  Settle();  // the accounting form reads the cells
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

bool FootprintCutter::StopBetweenSteps() {
  if (stopCheck_ == nullptr) return false;
  cellsSinceStopCheck_ += int64_t{footprint_->w()} * footprint_->w();
  if (cellsSinceStopCheck_ < kCellsBetweenStopChecks) return false;
  cellsSinceStopCheck_ = 0;
  return stopCheck_->StopRequested();
}

// Every whole step from z0 to z1 at (x1, y1). Steps that cannot cut are not stamped: going
// up, every stamp after the first finds the cache at its cell and depth; going down, stamps
// whose shallowest tool surface is at or above the highest cell under the footprint. The
// heights decide which steps are stamped, so this runs on a cutter over the whole grid.
void FootprintCutter::VerticalAccounting(const StraightMove& move, float seconds) {
  const int64_t z0 = move.z0, z1 = move.z1, steps = Abs64(z1 - z0);
  const int64_t R = footprint_->R(), w = footprint_->w();
  const int64_t left = Cell(move.x1) - R, bottom = Cell(move.y1) - R;
  const int64_t matX = workpiece_.matX, matY = workpiece_.matY;
  const int64_t c0 = std::max<int64_t>(0, -left), c1 = std::min<int64_t>(w, matX - left);
  const int64_t r0 = std::max<int64_t>(0, -bottom), r1 = std::min<int64_t>(w, matY - bottom);
  auto idle = [&](int64_t count) {
    if (graphs_ != nullptr) graphs_->AdvanceIdle(count, seconds);
  };
  if (c0 >= c1 || r0 >= r1 || footprint_->SmallestValue() == kNoCut) {
    idle(steps);
    SetCache(left, bottom, static_cast<float>(z1));
    return;
  }
  if (z1 >= z0) {
    AccountingStep(move.x1, move.y1, static_cast<float>(z0), 0.0f);
    idle(steps);
    cachedDepth_ = static_cast<float>(z1);
    return;
  }
  const float highest = HighestOfRows(left, bottom, r0, r1, c0, c1);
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
  const int64_t leading = resumed ? std::min(firstStep_, steps + 1) : a;
  if (leading > 0) {
    if (!resumed) idle(leading - 1);
    SetCache(left, bottom, static_cast<float>(z0 - (leading - 1)));
  }
  // Now and then a step is taken as the start of a stretch of steps that repeat its account.
  int64_t nextRepeat = leading + kStepsBetweenRepeats;
  for (int64_t k = leading; k <= steps; ++k) {
    if (k > 0 && StopBetweenSteps()) {
      stoppedAtStep_ = k;
      return;
    }
    AccountingStep(move.x1, move.y1, static_cast<float>(z0 - k), k == 0 ? 0.0f : seconds);
    if (k >= nextRepeat && k < steps) {
      k = RepeatPlungeSteps(move.x1, move.y1, z0, k, steps, seconds);
      if (stoppedAtStep_ >= 0) return;
      nextRepeat = k + kStepsBetweenRepeats;
    }
  }
}

float FootprintCutter::HighestOfRows(int64_t left, int64_t bottom, int64_t r0, int64_t r1, int64_t c0,
                                     int64_t c1) const {
  float highest = -std::numeric_limits<float>::infinity();
  const int64_t matX = workpiece_.matX;
  for (int64_t r = r0; r < r1; ++r) {
    const float* cells = workpiece_.heights.data() + (bottom + r) * matX + (left + c0);
    for (int64_t c = 0; c < c1 - c0; ++c) highest = std::max(highest, cells[c]);
  }
  return highest;
}

void FootprintCutter::AccountingStep(int32_t x, int32_t y, float z, float seconds) {
  const StampAccount account = StampWithAccounting(x, y, z);
  if (graphs_ != nullptr) graphs_->AddStamp(account.volume, account.usedLength, seconds);
}

}  // namespace kelvora

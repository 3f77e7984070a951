// The accounting form of a deep plunge, without stamping step after step what comes out the
// same.
//
// Below the workpiece a plunge lowers the cells under the tool at every step that changes
// its depth, and nothing at the steps that do not (the depth of a step far below is a float
// that changes every few steps only). While every depth, every cell the footprint covers and
// the tool surface over it lie in one binade of floats, all of them are whole multiples of
// one spacing, and a cell's surface is the depth plus its value rounded to that spacing: the
// same for every depth, but for a value halfway between two spacings, which goes to the even
// one. So what a step measures (each lowered cell's drop, summed in cell order, and the
// largest used length) depends only on how many spacings the depth falls and on whether the
// depth before and after it are even or odd multiples of the spacing; each cell lying below
// the surface stays until the surface comes within a spacing of it. A step whose kind was
// stamped once gives the graphs the same account again; the heights are lowered once, at the
// end, to the depth of the last step: the minimum every step in between would have left,
// since a float sum grows with the depth.

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/footprint_cutter.h"

namespace kelvora {
namespace {

// Depth steps searched for the next step whose depth changes; far more than a float depth
// repeats at any position a run can reach.
constexpr int64_t kMostRepeatedDepths = 1024;

}  // namespace

int64_t FootprintCutter::RepeatPlungeSteps(int32_t x, int32_t y, int64_t z0, int64_t done, int64_t steps,
                                           float seconds) {
  const Workpiece& wp = workpiece_;
  const int32_t w = footprint_->w();
  const int64_t left = previous_.left, bottom = previous_.bottom;
  const float zdRef = previous_.zd;
  const float zfRef = static_cast<float>(z0 - done);
  // The last step placed the footprint whole here and left the cache at its depth; the clip
  // is the grid, as always in the accounting form.
  if (!previousValid_ || left != Cell(x) - footprint_->R() || bottom != Cell(y) - footprint_->R() ||
      previous_.r0 != 0 || previous_.r1 != w || previous_.c0 != 0 || previous_.c1 != w || !columnKeyValid_ ||
      !rowKeyValid_ || cacheColumn_ != left || cacheRow_ != bottom || cachedDepth_ != zfRef || clip_.left != 0 ||
      clip_.bottom != 0 || clip_.right != wp.matX || clip_.top != wp.matY) {
    return done;
  }
  if (!(zdRef < 0.0f) || !std::isfinite(zdRef)) return done;

  // The first step deeper than the last one.
  float zd1 = zdRef;
  for (int64_t j = done + 1; j <= steps && j <= done + kMostRepeatedDepths && zd1 == zdRef; ++j) {
    zd1 = Dots(static_cast<float>(z0 - j));
  }
  const double delta = static_cast<double>(zdRef) - zd1;
  if (!(delta > 0.0)) return done;
  const bool cuttingPartOnly = zd1 + kNoCut >= highestHeight_;

  // The binade of the depth: magnitudes in [2^(e-1), 2^e), float spacing 2^(e-24). Margins
  // of a spacing or two keep every exact sum depth + value inside it, so that it is rounded
  // on the same grid at every depth.
  int e = 0;
  std::frexp(static_cast<double>(zdRef), &e);
  const double spacing = std::ldexp(1.0, e - 24);
  const double outer = -std::ldexp(1.0, e) + 2.0 * spacing, inner = -std::ldexp(1.0, e - 1) - spacing;

  const Placement deeper{left, bottom, 0, w, 0, w, zd1};
  SpanFrame frame;
  if (!FrameOf(deeper, frame)) return done;
  const CellSpan* spans = nullptr;
  const int32_t count = PlanSpans(deeper, previousValid_ ? &previous_ : nullptr, nullptr, spans);
  const float* values = footprint_->Row(0);
  double lowest = zdRef, highest = zdRef;
  double smallestGap = std::numeric_limits<double>::infinity();  // of the cells below the surface
  for (int32_t s = 0; s < count; ++s) {
    const CellSpan& span = spans[s];
    if (span.row < frame.rowFirst || span.row >= frame.rowEnd) continue;
    const int32_t first = std::max(span.column, frame.columnFirst);
    const int32_t end = std::min(span.column + span.count, frame.columnEnd);
    for (int32_t c = first; c < end; ++c) {
      const float h = wp.heights[static_cast<size_t>(frame.base + int64_t{span.row} * frame.stride + c)];
      const float v = values[span.value + (c - span.column)];
      const float u = zdRef + v;
      if (!std::isfinite(u)) return done;
      lowest = std::min(lowest, static_cast<double>(u));
      highest = std::max(highest, static_cast<double>(u));
      if (h == u || std::isnan(h)) continue;  // lowered by the last step, or never lowered
      if (!(h < u)) return done;
      smallestGap = std::min(smallestGap, static_cast<double>(u) - h);
    }
  }
  if (!(highest <= inner)) return done;
  // How far the depth may fall: within the binade, and short of the cells lying below the
  // surface (whose surface may round a spacing lower than the depth alone says).
  const double deepest = std::min(lowest - outer, smallestGap - spacing);
  if (!(deepest > delta)) return done;

  // The kinds of step seen: spacings fallen, and whether the depth before and after is an odd
  // multiple of the spacing.
  struct Kind {
    double spacings;
    bool oddBefore, oddAfter;
    StampAccount account;
  };
  constexpr int kKinds = 8;
  Kind kinds[kKinds];
  int kindCount = 0;
  // A depth in the binade is a whole number of spacings below 2^24 (exactly, in double).
  auto odd = [spacing](float zd) { return (static_cast<int64_t>(static_cast<double>(zd) / spacing) & 1) != 0; };
  float lastZf = zfRef, lastZd = zdRef;
  bool behind = false;  // steps counted whose cells are not lowered yet
  auto catchUp = [&] {
    if (behind) {
      Apply({left, bottom, 0, w, 0, w, lastZd});
      Settle();  // the next step measures these cells
    }
    cachedDepth_ = lastZf;
    behind = false;
  };
  for (int64_t j = done + 1; j <= steps; ++j) {
    if (StopBetweenSteps()) {
      catchUp();
      stoppedAtStep_ = j;
      return j - 1;
    }
    const float zf = static_cast<float>(z0 - j);
    const float zd = Dots(zf);
    if (zf == lastZf || zd == lastZd) {
      // The cache or the placement at this depth covers it: nothing is lowered.
      if (graphs_ != nullptr) graphs_->AddStamp(0.0f, 0.0f, seconds);
      lastZf = zf;
      continue;
    }
    if (!(zd < lastZd) || !(static_cast<double>(zdRef) - zd <= deepest) ||
        (zd + kNoCut >= highestHeight_) != cuttingPartOnly) {
      catchUp();
      return j - 1;
    }
    const Kind step{(static_cast<double>(lastZd) - zd) / spacing, odd(lastZd), odd(zd), {}};
    const Kind* known = std::find_if(kinds, kinds + kindCount, [&](const Kind& kind) {
      return kind.spacings == step.spacings && kind.oddBefore == step.oddBefore && kind.oddAfter == step.oddAfter;
    });
    StampAccount account;
    if (known != kinds + kindCount) {
      account = known->account;
      behind = true;
    } else {
      catchUp();
      account = StampWithAccounting(x, y, zf);
      if (kindCount < kKinds) kinds[kindCount++] = {step.spacings, step.oddBefore, step.oddAfter, account};
    }
    if (graphs_ != nullptr) graphs_->AddStamp(account.volume, account.usedLength, seconds);
    lastZf = zf;
    lastZd = zd;
  }
  catchUp();
  return steps;
}

}  // namespace kelvora

#include "sim/rapid_cut_meter.h"

#include <algorithm>
#include <cmath>

namespace kelvora {

RapidCutMeter::RapidCutMeter(const Workpiece& workpiece, CuttingSink& removal)
    : ForwardingCuttingSink(removal), workpiece_(workpiece) {}

void RapidCutMeter::Reset() {
  volumeDots_ = 0.0;
  moves_ = 0;
  firstBytesRead_.reset();
  // The marks are taken when a rapid move first lowers a cell: most runs never need them.
  cells_.clear();
  spans_.reserve(static_cast<size_t>(std::max(workpiece_.matY, 0)));
}

void RapidCutMeter::BeginRun(bool accounting, bool zSmoothing, int32_t threads) {
  kind_ = MoveKind::kFeed;
  next().BeginRun(accounting, zSmoothing, threads);
}

void RapidCutMeter::NextMove(MoveKind kind, int32_t bytesRead) {
  kind_ = kind;
  bytesRead_ = bytesRead;
  next().NextMove(kind, bytesRead);
}

void RapidCutMeter::Move(const StraightMove& move) {
  // The normal form leaves a move wholly above the top surface alone, and so can the meter.
  const bool mayCut = move.z0 < workpiece_.matZ || move.z1 < workpiece_.matZ;
  if (kind_ != MoveKind::kRapid || !mayCut || !FindSpans(move)) {
    next().Move(move);
    return;
  }
  CopyBefore();
  next().Move(move);
  CompareAfter();
}

int64_t RapidCutMeter::MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep) {
  if (kind_ != MoveKind::kRapid || !FindSpans(move)) return next().MoveWithAccounting(move, speed, firstStep);
  CopyBefore();
  const int64_t stoppedAt = next().MoveWithAccounting(move, speed, firstStep);
  CompareAfter();
  return stoppedAt;
}

void RapidCutMeter::Stamp(int32_t x, int32_t y, float z) {
  if (kind_ != MoveKind::kRapid || !FindSpans({x, y, 0, x, y, 0})) {
    next().Stamp(x, y, z);
    return;
  }
  CopyBefore();
  next().Stamp(x, y, z);
  CompareAfter();
}

bool RapidCutMeter::FindSpans(const StraightMove& move) {
  spans_.clear();
  const int32_t matX = workpiece_.matX, matY = workpiece_.matY;
  if (!workpiece_.HasHeights() || matX <= 0 || matY <= 0 || workpiece_.scale <= 0) return false;
  // Cells are reached within the footprint's half-width of the path's cell; one cell more
  // on every side covers the rounding of steps to cells and of diagonal steps to the line.
  const double cellsPerStep = static_cast<double>(workpiece_.zoom) / workpiece_.scale;
  const double reach = next().HalfWidth() + 2.0;
  const double x0 = move.x0 * cellsPerStep, y0 = move.y0 * cellsPerStep;
  const double x1 = move.x1 * cellsPerStep, y1 = move.y1 * cellsPerStep;
  const double rowLow = std::max(std::floor(std::min(y0, y1) - reach), 0.0);
  const double rowHigh = std::min(std::ceil(std::max(y0, y1) + reach), matY - 1.0);
  if (rowLow > rowHigh) return false;
  const double dy = y1 - y0;
  for (auto row = static_cast<int32_t>(rowLow); row <= static_cast<int32_t>(rowHigh); ++row) {
    // The part of the path within `reach` of this row, then `reach` on either side of it.
    double xLow = std::min(x0, x1), xHigh = std::max(x0, x1);
    if (std::fabs(dy) > 1e-9) {
      const double ta = std::clamp((row - reach - y0) / dy, 0.0, 1.0);
      const double tb = std::clamp((row + reach - y0) / dy, 0.0, 1.0);
      const double xa = x0 + (x1 - x0) * ta, xb = x0 + (x1 - x0) * tb;
      xLow = std::min(xa, xb);
      xHigh = std::max(xa, xb);
    }
    const double first = std::max(std::floor(xLow - reach), 0.0);
    const double last = std::min(std::ceil(xHigh + reach), matX - 1.0);
    if (first > last) continue;
    spans_.push_back({row, static_cast<int32_t>(first), static_cast<int32_t>(last) + 1});
  }
  return !spans_.empty();
}

void RapidCutMeter::CopyBefore() {
  // The cells as every move before this one left them.
  next().BringInHeldMoves();
  // Grown to the widest band so far, not to the grid: a short plunge copies a few rows.
  size_t cells = 0;
  for (const Span& span : spans_) cells += static_cast<size_t>(span.end - span.first);
  if (before_.size() < cells) before_.resize(cells);
  size_t at = 0;
  for (const Span& span : spans_) {
    const float* row = &workpiece_.heights[static_cast<size_t>(span.row) * workpiece_.matX];
    std::copy(row + span.first, row + span.end, before_.begin() + static_cast<std::ptrdiff_t>(at));
    at += static_cast<size_t>(span.end - span.first);
  }
}

void RapidCutMeter::CompareAfter() {
  next().BringInHeldMoves();
  double taken = 0.0;
  size_t at = 0;
  for (const Span& span : spans_) {
    const size_t rowStart = static_cast<size_t>(span.row) * workpiece_.matX;
    for (int32_t x = span.first; x < span.end; ++x, ++at) {
      const float was = std::max(before_[at], 0.0f);
      const float now = std::max(workpiece_.heights[rowStart + x], 0.0f);
      if (now < was) {
        taken += static_cast<double>(was) - now;
        if (cells_.size() != workpiece_.heights.size()) cells_.assign(workpiece_.heights.size(), 0);
        cells_[rowStart + x] = 1;
      }
    }
  }
  if (taken > 0.0) {
    volumeDots_ += taken;
    ++moves_;
    if (!firstBytesRead_) firstBytesRead_ = bytesRead_;
  }
}

}  // namespace kelvora

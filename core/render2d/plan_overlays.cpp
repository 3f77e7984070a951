#include "render2d/plan_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sim/units.h"

namespace kelvora {
namespace {

// CellOfStep without narrowing: a large zoom puts far positions beyond the int32 range.
int64_t Cell(int64_t p, int32_t zoom, int32_t scale) { return FloorDiv(2 * p * zoom + scale, 2 * int64_t{scale}); }

void Put(PixelBuffer& picture, int32_t x, int32_t y, uint32_t color) {
  uint8_t* p = picture.PixelAt(x, y);
  p[0] = static_cast<uint8_t>(color >> 16);
  p[1] = static_cast<uint8_t>(color >> 8);
  p[2] = static_cast<uint8_t>(color);
}

// Liang-Barsky: the part of the segment inside [0, w - 1] x [0, h - 1]; false when none.
bool Clip(double& x0, double& y0, double& x1, double& y1, double w, double h) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, w - 1.0 - x0, y0, h - 1.0 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

void Line(PixelBuffer& picture, int64_t cx0, int64_t cy0, int64_t cx1, int64_t cy1, uint32_t color) {
  double x0 = static_cast<double>(cx0), y0 = static_cast<double>(cy0);
  double x1 = static_cast<double>(cx1), y1 = static_cast<double>(cy1);
  if (!Clip(x0, y0, x1, y1, picture.width, picture.height)) return;
  // Clipped ends are whole cells again, still inside the picture.
  auto ix = [&](double v) { return std::clamp(static_cast<int32_t>(std::lround(v)), 0, picture.width - 1); };
  auto iy = [&](double v) { return std::clamp(static_cast<int32_t>(std::lround(v)), 0, picture.height - 1); };
  int32_t x = ix(x0), y = iy(y0);
  const int32_t xEnd = ix(x1), yEnd = iy(y1);
  const int32_t dx = std::abs(xEnd - x), dy = -std::abs(yEnd - y);
  const int32_t sx = x < xEnd ? 1 : -1, sy = y < yEnd ? 1 : -1;
  int32_t error = dx + dy;
  for (;;) {
    Put(picture, x, y, color);
    if (x == xEnd && y == yEnd) break;
    const int32_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void Square(PixelBuffer& picture, int64_t cx, int64_t cy, int32_t radius, uint32_t color) {
  for (int64_t y = cy - radius; y <= cy + radius; ++y) {
    if (y < 0 || y >= picture.height) continue;
    for (int64_t x = cx - radius; x <= cx + radius; ++x) {
      if (x >= 0 && x < picture.width) Put(picture, static_cast<int32_t>(x), static_cast<int32_t>(y), color);
    }
  }
}

}  // namespace

bool IsPlanPicture(const PixelBuffer& picture, const Workpiece& workpiece) {
  return !picture.Empty() && picture.width == workpiece.matX && picture.height == workpiece.matY;
}

void MarkRapidCutCells(PixelBuffer& picture, const Workpiece& workpiece, const std::vector<uint8_t>& cells) {
  if (!IsPlanPicture(picture, workpiece)) return;
  if (cells.size() < static_cast<size_t>(workpiece.matX) * static_cast<size_t>(workpiece.matY)) return;
  const uint8_t mark[3] = {static_cast<uint8_t>(kRapidCutMarkColor >> 16),
                           static_cast<uint8_t>(kRapidCutMarkColor >> 8), static_cast<uint8_t>(kRapidCutMarkColor)};
  for (int32_t y = 0; y < workpiece.matY; ++y) {
    const uint8_t* row = &cells[static_cast<size_t>(y) * workpiece.matX];
    for (int32_t x = 0; x < workpiece.matX; ++x) {
      if (row[x] == 0) continue;
      uint8_t* p = picture.PixelAt(x, y);
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] + mark[c]) / 2);
    }
  }
}

std::optional<ToolSpot> CurrentToolSpot(const CuttingRunState& state, int32_t length,
                                        std::span<const TracedMove> moves) {
  if (state.resumeRemaining > 0 && state.resumeRemaining < length) return ToolSpot{state.resumeX, state.resumeY};
  if (moves.empty()) return std::nullopt;
  return ToolSpot{moves.back().move.x1, moves.back().move.y1};
}

void DrawToolPath(PixelBuffer& picture, const Workpiece& workpiece, std::span<const TracedMove> moves,
                  std::optional<ToolSpot> tool) {
  if (!IsPlanPicture(picture, workpiece) || workpiece.scale <= 0) return;
  const int32_t zoom = workpiece.zoom, scale = workpiece.scale;
  for (const TracedMove& traced : moves) {
    const StraightMove& m = traced.move;
    Line(picture, Cell(m.x0, zoom, scale), Cell(m.y0, zoom, scale), Cell(m.x1, zoom, scale), Cell(m.y1, zoom, scale),
         traced.kind == MoveKind::kRapid ? kRapidPathColor : kFeedPathColor);
  }
  if (tool) {
    const int64_t cx = Cell(tool->x, zoom, scale), cy = Cell(tool->y, zoom, scale);
    Square(picture, cx, cy, kToolPositionRadius + 1, 0x00000000);
    Square(picture, cx, cy, kToolPositionRadius, kToolPositionColor);
  }
}

}  // namespace kelvora

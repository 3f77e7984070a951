#include "sim/surface_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/units.h"
#include "sim/workpiece_stats.h"

namespace kelvora {
namespace {

bool Usable(const SurfaceFrame& frame) {
  const Workpiece* w = frame.workpiece;
  return w != nullptr && w->HasHeights() && frame.stepsPerMm > 0 && w->scale > 0 && w->zoom > 0 && w->matX > 0 &&
         w->matY > 0;
}

// Where the runs put the block's corner, in steps: the origin rounded as a run rounds it,
// and the zoom offset.
double CornerSteps(float origin, int32_t stepsPerMm, int32_t zoomOffset) {
  return static_cast<double>(NearestStep(static_cast<float>(stepsPerMm) * origin)) + zoomOffset;
}

// A point in cells of the grid, not rounded: cell (i, j) spans [i, i + 1) x [j, j + 1).
struct CellPoint {
  double u, v;
};

CellPoint ToCells(const SurfaceFrame& frame, PlanPoint point) {
  const Workpiece& w = *frame.workpiece;
  const double cellsPerStep = static_cast<double>(w.zoom) / w.scale;
  return {(point.x * frame.stepsPerMm - CornerSteps(frame.originX, frame.stepsPerMm, w.zoomOffsetX)) * cellsPerStep,
          (point.y * frame.stepsPerMm - CornerSteps(frame.originY, frame.stepsPerMm, w.zoomOffsetY)) * cellsPerStep};
}

PlanPoint FromCells(const SurfaceFrame& frame, CellPoint cells) {
  const Workpiece& w = *frame.workpiece;
  const double stepsPerCell = static_cast<double>(w.scale) / w.zoom;
  return {(cells.u * stepsPerCell + CornerSteps(frame.originX, frame.stepsPerMm, w.zoomOffsetX)) / frame.stepsPerMm,
          (cells.v * stepsPerCell + CornerSteps(frame.originY, frame.stepsPerMm, w.zoomOffsetY)) / frame.stepsPerMm};
}

std::string PointText(PlanPoint point) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f,%.3f", point.x, point.y);
  return text;
}

// The parameters of the crossings of the line u(t) = start + t * delta with the whole numbers
// strictly between t0 and t1, in increasing order.
void Crossings(double start, double delta, double t0, double t1, std::vector<double>& out) {
  out.clear();
  if (delta == 0.0) return;
  const double a = start + t0 * delta;
  const double b = start + t1 * delta;
  const double low = std::min(a, b);
  const double high = std::max(a, b);
  for (double k = std::floor(low) + 1.0; k < high; k += 1.0) out.push_back((k - start) / delta);
  if (delta < 0.0) std::reverse(out.begin(), out.end());
}

}  // namespace

SurfaceFrame SurfaceFrameOf(const Workpiece& workpiece, const CuttingProfile& profile) {
  return {&workpiece, StepsPerMm(profile.resolution), profile.originX, profile.originY};
}

std::optional<GridCell> CellAtPoint(const SurfaceFrame& frame, PlanPoint point) {
  if (!Usable(frame) || !std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
  const CellPoint c = ToCells(frame, point);
  const Workpiece& w = *frame.workpiece;
  if (!(c.u >= 0.0 && c.u < w.matX && c.v >= 0.0 && c.v < w.matY)) return std::nullopt;
  return GridCell{static_cast<int32_t>(c.u), static_cast<int32_t>(c.v)};
}

PlanPoint CentreOfCell(const SurfaceFrame& frame, GridCell cell) {
  if (!Usable(frame)) return {};
  return FromCells(frame, {cell.x + 0.5, cell.y + 0.5});
}

double HeightOfCell(const SurfaceFrame& frame, GridCell cell) {
  if (!Usable(frame)) return 0.0;
  const float h = frame.workpiece->At(cell.x, cell.y);
  return (h > 0.0f ? h : 0.0) * DotSizeMm(*frame.workpiece, frame.stepsPerMm);
}

double DepthOfCell(const SurfaceFrame& frame, GridCell cell) {
  if (!Usable(frame)) return 0.0;
  const double top = frame.workpiece->TopHeight() * DotSizeMm(*frame.workpiece, frame.stepsPerMm);
  return top - HeightOfCell(frame, cell);
}

MeasureOutcome MeasureBetween(const SurfaceFrame& frame, PlanPoint first, PlanPoint second) {
  MeasureOutcome outcome;
  const std::optional<GridCell> a = CellAtPoint(frame, first);
  const std::optional<GridCell> b = CellAtPoint(frame, second);
  if (!a || !b) {
    outcome.message = "the point " + PointText(!a ? first : second) + " mm lies off the workpiece";
    return outcome;
  }
  Measurement& m = outcome.figures;
  m.dxMm = second.x - first.x;
  m.dyMm = second.y - first.y;
  m.distanceMm = std::hypot(m.dxMm, m.dyMm);
  m.depth0Mm = DepthOfCell(frame, *a);
  m.depth1Mm = DepthOfCell(frame, *b);
  m.depthDifferenceMm = m.depth1Mm - m.depth0Mm;
  outcome.ok = true;
  return outcome;
}

SectionProfile SectionAlong(const SurfaceFrame& frame, PlanPoint first, PlanPoint second) {
  SectionProfile profile;
  if (!Usable(frame)) {
    profile.message = "there is no workpiece to cut a section through";
    return profile;
  }
  const Workpiece& w = *frame.workpiece;
  profile.lengthMm = std::hypot(second.x - first.x, second.y - first.y);
  profile.thicknessMm = w.TopHeight() * DotSizeMm(w, frame.stepsPerMm);
  if (!std::isfinite(profile.lengthMm) || profile.lengthMm == 0.0) {
    profile.message = "the section needs two different points";
    return profile;
  }
  const CellPoint a = ToCells(frame, first);
  const CellPoint b = ToCells(frame, second);
  const double du = b.u - a.u;
  const double dv = b.v - a.v;
  // The part of the line over the block (Liang-Barsky clipping against 0..matX, 0..matY).
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-du, du, -dv, dv};
  const double q[4] = {a.u, w.matX - a.u, a.v, w.matY - a.v};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      // Parallel to a side: cells are closed on the left and bottom, open on the right and top.
      if (q[i] < 0.0 || (i % 2 == 1 && q[i] == 0.0)) t1 = -1.0;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  if (!(t1 > t0)) {
    profile.message = "the line from " + PointText(first) + " to " + PointText(second) + " mm misses the workpiece";
    return profile;
  }
  // Cut the line where it crosses a cell's side; each piece lies in one cell.
  std::vector<double> xs, ys, cuts;
  Crossings(a.u, du, t0, t1, xs);
  Crossings(a.v, dv, t0, t1, ys);
  cuts.reserve(xs.size() + ys.size() + 2);
  cuts.push_back(t0);
  std::merge(xs.begin(), xs.end(), ys.begin(), ys.end(), std::back_inserter(cuts));
  cuts.push_back(t1);
  profile.samples.reserve(cuts.size());
  // A piece much shorter than a cell is where the line passes a cell's corner.
  const double shortest = 1e-9 / std::max(std::hypot(du, dv), 1.0);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (cuts[i + 1] - cuts[i] <= shortest) continue;
    const double t = 0.5 * (cuts[i] + cuts[i + 1]);
    const GridCell cell{std::clamp(static_cast<int32_t>(std::floor(a.u + t * du)), 0, w.matX - 1),
                        std::clamp(static_cast<int32_t>(std::floor(a.v + t * dv)), 0, w.matY - 1)};
    if (!profile.samples.empty() && profile.samples.back().cell == cell) continue;
    SectionSample sample;
    sample.distanceMm = t * profile.lengthMm;
    sample.xMm = first.x + t * (second.x - first.x);
    sample.yMm = first.y + t * (second.y - first.y);
    sample.heightMm = HeightOfCell(frame, cell);
    sample.depthMm = profile.thicknessMm - sample.heightMm;
    sample.cell = cell;
    profile.samples.push_back(sample);
  }
  profile.ok = true;
  return profile;
}

}  // namespace kelvora

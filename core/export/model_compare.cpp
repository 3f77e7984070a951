#include "export/model_compare.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/workpiece_stats.h"

namespace kelvora {
namespace {

// A corner of a triangle in cell units, where cell (i, j)'s centre is (i, j), and its
// height in mm.
struct Corner {
  double u, v, z;
};

// How far outside a triangle, in cells, a centre may lie and still count as covered: the
// centres on the edge shared by two triangles (every vertex of Kelvora's own mesh is one)
// must not fall between them through rounding.
constexpr double kEdgeSlack = 1e-4;

// Raises `top` to the triangle's height at every cell centre it covers.
void RasteriseTriangle(const Corner (&c)[3], int32_t width, int32_t height, std::vector<float>& top) {
  const double area = (c[1].u - c[0].u) * (c[2].v - c[0].v) - (c[2].u - c[0].u) * (c[1].v - c[0].v);
  // Seen from above a wall has no area; the triangles beside it give the heights.
  if (!(std::fabs(area) > 1e-12)) return;
  const double sign = area > 0.0 ? 1.0 : -1.0;
  // Edge k from corner k to k + 1: a * u + b * v + d >= -slack * length inside.
  double a[3], b[3], d[3];
  for (int k = 0; k < 3; ++k) {
    const Corner& p = c[k];
    const Corner& q = c[(k + 1) % 3];
    a[k] = -(q.v - p.v) * sign;
    b[k] = (q.u - p.u) * sign;
    d[k] = -(a[k] * p.u + b[k] * p.v);
    d[k] += kEdgeSlack * std::hypot(a[k], b[k]);
  }
  // The plane of the triangle: z = z0 + gu * (u - u0) + gv * (v - v0).
  const double gu = ((c[1].z - c[0].z) * (c[2].v - c[0].v) - (c[2].z - c[0].z) * (c[1].v - c[0].v)) / area;
  const double gv = ((c[2].z - c[0].z) * (c[1].u - c[0].u) - (c[1].z - c[0].z) * (c[2].u - c[0].u)) / area;
  const double lowV = std::min({c[0].v, c[1].v, c[2].v});
  const double highV = std::max({c[0].v, c[1].v, c[2].v});
  const double lowU = std::min({c[0].u, c[1].u, c[2].u});
  const double highU = std::max({c[0].u, c[1].u, c[2].u});
  const auto firstRow = static_cast<int32_t>(std::max(std::ceil(lowV - kEdgeSlack), 0.0));
  const auto lastRow = static_cast<int32_t>(std::min(std::floor(highV + kEdgeSlack), height - 1.0));
  const double firstColumn = std::max(std::ceil(lowU - kEdgeSlack), 0.0);
  const double lastColumn = std::min(std::floor(highU + kEdgeSlack), width - 1.0);
  for (int32_t j = firstRow; j <= lastRow; ++j) {
    // The span of the row inside all three edges.
    double low = firstColumn, high = lastColumn;
    for (int k = 0; k < 3 && low <= high; ++k) {
      const double rest = b[k] * j + d[k];
      if (a[k] > 0.0) {
        low = std::max(low, std::ceil(-rest / a[k]));
      } else if (a[k] < 0.0) {
        high = std::min(high, std::floor(-rest / a[k]));
      } else if (rest < 0.0) {
        high = low - 1.0;
      }
    }
    float* row = top.data() + static_cast<size_t>(j) * width;
    for (auto i = static_cast<int32_t>(low); i <= static_cast<int32_t>(high); ++i) {
      const auto z = static_cast<float>(c[0].z + gu * (i - c[0].u) + gv * (j - c[0].v));
      if (!(row[i] >= z)) row[i] = z;  // NaN (not covered yet) is replaced too
    }
  }
}

}  // namespace

std::vector<float> ModelTopHeights(const std::vector<StlTriangle>& model, const Workpiece& workpiece,
                                   int32_t stepsPerMm, const std::array<double, 3>& offset) {
  if (!workpiece.HasHeights() || stepsPerMm <= 0) return {};
  const double cell = DotSizeMm(workpiece, stepsPerMm);
  std::vector<float> top(workpiece.heights.size(), std::numeric_limits<float>::quiet_NaN());
  for (const StlTriangle& triangle : model) {
    Corner corners[3];
    for (int k = 0; k < 3; ++k) {
      corners[k] = {(triangle[k].x + offset[0]) / cell - 0.5, (triangle[k].y + offset[1]) / cell - 0.5,
                    triangle[k].z + offset[2]};
    }
    RasteriseTriangle(corners, workpiece.matX, workpiece.matY, top);
  }
  return top;
}

DeviationMap CompareWithModel(const Workpiece& workpiece, int32_t stepsPerMm, const std::vector<StlTriangle>& model,
                              const std::array<double, 3>& offset, double toleranceMm) {
  DeviationMap map;
  if (!workpiece.HasHeights() || stepsPerMm <= 0) return map;
  const std::vector<float> top = ModelTopHeights(model, workpiece, stepsPerMm, offset);
  map.width = workpiece.matX;
  map.height = workpiece.matY;
  map.cellMm = DotSizeMm(workpiece, stepsPerMm);
  map.toleranceMm = std::max(toleranceMm, 0.0);
  map.deviationMm.resize(top.size());
  const double cellArea = map.cellMm * map.cellMm;
  double deepest = 0.0;
  for (size_t n = 0; n < top.size(); ++n) {
    const double cut = std::max(static_cast<double>(workpiece.heights[n]), 0.0) * map.cellMm;
    if (!std::isnan(top[n])) ++map.cellsUnderModel;
    const double part = std::isnan(top[n]) ? 0.0 : std::max(static_cast<double>(top[n]), 0.0);
    const double deviation = cut - part;
    map.deviationMm[n] = static_cast<float>(deviation);
    if (deviation > map.toleranceMm) map.leftMm3 += deviation * cellArea;
    if (-deviation > map.toleranceMm) map.gougeMm3 += -deviation * cellArea;
    map.maxLeftMm = std::max(map.maxLeftMm, deviation);
    if (-deviation > deepest) {
      deepest = -deviation;
      map.worstGougeX = static_cast<int32_t>(n % static_cast<size_t>(workpiece.matX));
      map.worstGougeY = static_cast<int32_t>(n / static_cast<size_t>(workpiece.matX));
    }
  }
  map.maxGougeMm = deepest;
  // A gouge within the tolerance is on size: there is no worst one to point at.
  if (!map.GougeBeyondTolerance()) {
    map.worstGougeX.reset();
    map.worstGougeY.reset();
  }
  return map;
}

}  // namespace kelvora

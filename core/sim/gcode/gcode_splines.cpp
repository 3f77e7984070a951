#include "sim/gcode/gcode_splines.h"

#include <algorithm>
#include <cmath>

namespace kelvora::gcode {
namespace {

// As for arcs: far more chords than a workpiece needs, reached only by absurd sizes.
constexpr double kMostChords = static_cast<double>(int64_t{1} << 20);

double Length(double x, double y) { return std::hypot(x, y); }

}  // namespace

int64_t SplineChordCount(const Spline& s, double deviation) {
  // A chord over a parameter step h strays at most h^2 / 8 times the largest second
  // derivative: 2 |P0 - 2 P1 + P2| for a quadratic, 6 times the larger of the two second
  // differences for a cubic.
  double bend;
  if (s.cubic) {
    const double a =
        Length(s.start.x - 2.0 * s.control1.x + s.control2.x, s.start.y - 2.0 * s.control1.y + s.control2.y);
    const double b = Length(s.control1.x - 2.0 * s.control2.x + s.end.x, s.control1.y - 2.0 * s.control2.y + s.end.y);
    bend = 6.0 * std::max(a, b);
  } else {
    bend = 2.0 * Length(s.start.x - 2.0 * s.control1.x + s.end.x, s.start.y - 2.0 * s.control1.y + s.end.y);
  }
  if (!(deviation > 0.0) || !(bend > 0.0)) return 1;
  const double n = std::ceil(std::sqrt(bend / (8.0 * deviation)));
  if (!(n >= 1.0)) return 1;
  return static_cast<int64_t>(std::min(n, kMostChords));
}

SplinePoint SplineAt(const Spline& s, double t) {
  if (t >= 1.0) return s.end;
  const double u = 1.0 - t;
  if (!s.cubic) {
    return {u * u * s.start.x + 2.0 * u * t * s.control1.x + t * t * s.end.x,
            u * u * s.start.y + 2.0 * u * t * s.control1.y + t * t * s.end.y};
  }
  const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
  return {b0 * s.start.x + b1 * s.control1.x + b2 * s.control2.x + b3 * s.end.x,
          b0 * s.start.y + b1 * s.control1.y + b2 * s.control2.y + b3 * s.end.y};
}

namespace {

// The rational curve at u in [0, n - k + 2] by the Cox-de Boor recursion over the clamped
// knots, written for the small orders programs use.
SplinePoint NurbsAt(const std::vector<NurbsPoint>& c, int32_t k, double u) {
  const auto n = static_cast<int32_t>(c.size()) - 1;
  const double top = n - k + 2;
  if (u >= top) return {c.back().x, c.back().y};
  auto knot = [&](int32_t i) -> double { return i < k ? 0.0 : i <= n ? i - k + 1 : top; };
  // The span [knot(s), knot(s + 1)) holding u.
  int32_t s = k - 1;
  while (s < n && knot(s + 1) <= u) ++s;
  // Basis functions of increasing order that are not zero on the span.
  std::vector<double> basis(static_cast<size_t>(k), 0.0);
  basis[0] = 1.0;
  for (int32_t d = 1; d < k; ++d) {
    double saved = 0.0;
    for (int32_t r = 0; r < d; ++r) {
      const double left = knot(s + r + 1) - knot(s + r + 1 - d);
      const double term = left > 0.0 ? basis[r] / left : 0.0;
      basis[r] = saved + (knot(s + r + 1) - u) * term;
      saved = (u - knot(s + r + 1 - d)) * term;
    }
    basis[d] = saved;
  }
  double x = 0.0, y = 0.0, w = 0.0;
  for (int32_t r = 0; r < k; ++r) {
    const NurbsPoint& p = c[static_cast<size_t>(s - k + 1 + r)];
    const double b = basis[r] * p.weight;
    x += b * p.x;
    y += b * p.y;
    w += b;
  }
  if (!(w != 0.0)) return {c.back().x, c.back().y};
  return {x / w, y / w};
}

}  // namespace

void NurbsChords(const std::vector<NurbsPoint>& controls, int32_t order, double deviation,
                 std::vector<SplinePoint>& points) {
  points.clear();
  const auto n = static_cast<int32_t>(controls.size()) - 1;
  if (n < 1 || order < 2 || n + 1 < order) {
    if (!controls.empty()) points.push_back({controls.back().x, controls.back().y});
    return;
  }
  const double top = n - order + 2;
  // Four pieces per knot span to start with, each halved until its chord is close enough to
  // the curve at its middle (or far more finely than any workpiece needs).
  const auto pieces = static_cast<int32_t>(4 * top);
  constexpr int kDeepest = 16;
  constexpr size_t kMostPoints = size_t{1} << 20;
  struct Piece {
    double a, b;
    SplinePoint pb;
    int depth;
  };
  std::vector<Piece> stack;
  for (int32_t p = 0; p < pieces; ++p) {
    const double a = top * p / pieces, b = p + 1 == pieces ? top : top * (p + 1) / pieces;
    const SplinePoint pa = points.empty() ? NurbsAt(controls, order, a) : points.back();
    stack.push_back({a, b, NurbsAt(controls, order, b), 0});
    SplinePoint from = pa;
    while (!stack.empty()) {
      Piece piece = stack.back();
      const double mid = (piece.a + piece.b) / 2.0;
      const SplinePoint pm = NurbsAt(controls, order, mid);
      const double off = std::hypot(pm.x - (from.x + piece.pb.x) / 2.0, pm.y - (from.y + piece.pb.y) / 2.0);
      if (off > deviation && piece.depth < kDeepest && points.size() < kMostPoints) {
        stack.back() = {mid, piece.b, piece.pb, piece.depth + 1};
        stack.push_back({piece.a, mid, pm, piece.depth + 1});
        continue;
      }
      stack.pop_back();
      points.push_back(piece.pb);
      from = piece.pb;
    }
  }
  points.back() = {controls.back().x, controls.back().y};
}

}  // namespace kelvora::gcode

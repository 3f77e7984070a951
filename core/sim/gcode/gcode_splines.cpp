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
    const double a = Length(s.start.x - 2.0 * s.control1.x + s.control2.x, s.start.y - 2.0 * s.control1.y + s.control2.y);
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

}  // namespace kelvora::gcode

#pragma once
// The splines of G5 (cubic) and G5.1 (quadratic) in the XY plane, as Bezier curves from the
// tool's position to the end point, and their division into straight chords that stray no
// further from the curve than the arcs' chords do. Millimetres throughout.

#include <cstdint>
#include <vector>

namespace kelvora::gcode {

struct SplinePoint {
  double x = 0.0, y = 0.0;
};

// A cubic curve with two control points, or a quadratic one with `control1` its only one.
struct Spline {
  SplinePoint start, control1, control2, end;
  bool cubic = true;  // false: quadratic, control1 its one control point
};

// Chords needed so that none strays further than `deviation` from the curve.
int64_t SplineChordCount(const Spline& spline, double deviation);

// The curve at t in [0, 1]; t = 1 gives the end point exactly.
SplinePoint SplineAt(const Spline& spline, double t);

// A NURBS curve of G5.2 ... G5.3: control points with weights, of `order` (degree + 1), over
// the clamped uniform knots 0, ..., 0, 1, 2, ..., n - k + 2, ..., n - k + 2 the controller uses,
// so that it runs from the first control point to the last.
struct NurbsPoint {
  double x = 0.0, y = 0.0, weight = 1.0;
};

// The points the chords of the curve end at (the last control point last), none of the chords
// straying further than `deviation` from the curve. `points` is cleared first. At least
// `order` control points are needed.
void NurbsChords(const std::vector<NurbsPoint>& controls, int32_t order, double deviation,
                 std::vector<SplinePoint>& points);

}  // namespace kelvora::gcode

#pragma once
// The splines of G5 (cubic) and G5.1 (quadratic) in the XY plane, as Bezier curves from the
// tool's position to the end point, and their division into straight chords that stray no
// further from the curve than the arcs' chords do. Millimetres throughout.

#include <cstdint>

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

}  // namespace kelvora::gcode

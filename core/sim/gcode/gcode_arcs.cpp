/*
 * Turns an arc given by its centre or by its radius into one form, a centre, two radii, a start
 * angle and a signed sweep, and then divides it into chords. The radius form only works out a
 * centre and hands over to the centre form, so both pass the same checks. A refused arc sets the
 * error text and leaves the output arc untouched. The count from ChordCount is meant to be the n
 * given to ChordPoint.
 */
#include "sim/gcode/gcode_arcs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvora::gcode {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// End points closer than this (mm) in the plane are the same point: the arc is a full circle.
constexpr double kSamePoint = 1.0e-9;

// Far more chords than any arc on a workpiece needs; only an arc of absurd radius or number of
// turns gets here, and it is then drawn coarser instead of taking millions of moves.
constexpr int64_t kMostChordsPerTurn = int64_t{1} << 16;
constexpr int64_t kMostChords = int64_t{1} << 20;

std::string Millimetres(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f mm", value);
  return text;
}

// "start=(X0.0000,Y0.0000) center=(...) end=(...) r1=... r2=...", in program unit and coordinates.
std::string ArcPoints(const PlanePoint& start, const PlanePoint& end, double cu, double cv, double r0, double r1,
                      const ArcTolerances& t) {
  const double k = t.unit > 0.0 ? 1.0 / t.unit : 1.0;
  char text[320];
  std::snprintf(text, sizeof text, "start=(%c%.4f,%c%.4f) center=(%c%.4f,%c%.4f) end=(%c%.4f,%c%.4f) r1=%.4f r2=%.4f",
                t.uLetter, (start.u - t.uOffset) * k, t.vLetter, (start.v - t.vOffset) * k, t.uLetter,
                (cu - t.uOffset) * k, t.vLetter, (cv - t.vOffset) * k, t.uLetter, (end.u - t.uOffset) * k, t.vLetter,
                (end.v - t.vOffset) * k, r0 * k, r1 * k);
  return text;
}

}  // namespace

ArcTolerances ArcTolerancesFor(bool inches) {
  ArcTolerances t;
  if (inches) {
    t.spiralAbsolute = 2.0 * 0.001 * 1.4142135623730951 * 25.4;
    t.radius = 0.00005 * 25.4;
    t.unit = 25.4;
  }
  return t;
}

bool MakeCentreArc(const PlanePoint& start, const PlanePoint& end, double cu, double cv, bool clockwise, int64_t turns,
                   const ArcTolerances& tolerances, Arc& arc, std::string& error) {
  const double r0 = std::hypot(start.u - cu, start.v - cv);
  const double r1 = std::hypot(end.u - cu, end.v - cv);
  // Written as a negated >= so that a NaN radius is refused too.
  if (!(r0 >= tolerances.radius) || !(r1 >= tolerances.radius)) {
    error = "zero-radius arc: " + ArcPoints(start, end, cu, cv, r0, r1, tolerances);
    return false;
  }
  const double difference = std::fabs(r1 - r0);
  const double relative = difference / std::max(r0, r1);
  // With the mm defaults the absolute limit is about 0.028: radii 10 and 10.05 differ by 0.05, or
  // 0.5 %, and are refused, while 100 and 100.05 differ by only 0.05 % and pass. Beyond about 2.83
  // mm the relative size no longer matters.
  if (difference > tolerances.spiralAbsolute * 100.0 ||
      (relative > tolerances.spiralRelative && difference > tolerances.spiralAbsolute)) {
    char figures[96];
    std::snprintf(figures, sizeof figures, " abs_err=%.4g rel_err=%.4f%%",
                  difference / (tolerances.unit > 0.0 ? tolerances.unit : 1.0), relative * 100.0);
    error = "the arc's end is not on its circle: radius to end of arc differs from radius to start: " +
            ArcPoints(start, end, cu, cv, r0, r1, tolerances) + figures;
    return false;
  }
  const double a0 = std::atan2(start.v - cv, start.u - cu);
  const double a1 = std::atan2(end.v - cv, end.u - cu);
  // Only u and v are compared, so a full turn of a helix, whose w changes, still counts as a full
  // circle.
  const bool fullCircle = std::hypot(end.u - start.u, end.v - start.v) <= kSamePoint;
  double sweep;
  if (clockwise) {
    sweep = fullCircle ? -kTwoPi : a1 - a0;
    if (!fullCircle && sweep >= 0.0) sweep -= kTwoPi;
  } else {
    sweep = fullCircle ? kTwoPi : a1 - a0;
    // The difference of two atan2 angles can have the wrong sign for the direction; one turn
    // corrects it. From 170 to -170 degrees it is -340, which becomes 20 counter-clockwise and
    // stays -340 clockwise.
    if (!fullCircle && sweep <= 0.0) sweep += kTwoPi;
  }
  // The first turn is already in the sweep: a quarter arc with turns = 3 sweeps 90 + 720 = 810
  // degrees.
  const double extra = static_cast<double>(std::max<int64_t>(turns, 1) - 1) * kTwoPi;
  sweep += clockwise ? -extra : extra;
  arc.start = start;
  arc.end = end;
  arc.cu = cu;
  arc.cv = cv;
  arc.r0 = r0;
  arc.r1 = r1;
  arc.startAngle = a0;
  arc.sweep = sweep;
  return true;
}

bool MakeRadiusArc(const PlanePoint& start, const PlanePoint& end, double radius, bool clockwise, int64_t turns,
                   const ArcTolerances& tolerances, Arc& arc, std::string& error) {
  const double du = end.u - start.u, dv = end.v - start.v;
  const double d = std::hypot(du, dv);
  if (d <= kSamePoint) {
    error = "an arc given by R cannot end where it starts (a full circle needs I and J)";
    return false;
  }
  double r = std::fabs(radius);
  const double half = d / 2.0;
  if (r < half) {
    if (half - r > tolerances.radius) {
      error = "the arc's radius R " + Millimetres(r) + " is too small to reach its end point";
      return false;
    }
    // A shortfall within tolerance becomes a half circle about the chord's midpoint.
    r = half;
  }
  const double h = std::sqrt(std::max(0.0, r * r - half * half));
  // The shorter arc turns about a centre to the left of the way from start to end when it
  // runs counter-clockwise, to the right when clockwise; a negative R takes the longer one.
  const bool left = !clockwise != (radius < 0.0);
  const double side = left ? 1.0 : -1.0;
  // (-dv, du) / d is the unit normal to the left of the chord, and h the centre's distance from
  // its midpoint. Counter-clockwise from (0, 0) to (10, 0), R 10 puts the centre at (5, 8.66) for
  // a 60 degree sweep; R -10 puts it at (5, -8.66) for 300.
  const double cu = start.u + du / 2.0 - side * h * dv / d;
  const double cv = start.v + dv / 2.0 + side * h * du / d;
  return MakeCentreArc(start, end, cu, cv, clockwise, turns, tolerances, arc, error);
}

int64_t ChordCount(const Arc& arc, double deviation) {
  const double r = std::max(arc.r0, arc.r1);
  double step = kPi / 2.0;
  // A chord spanning an angle s strays r * (1 - cos(s / 2)) from its arc, solved here for s.
  // Radius 10 and deviation 0.01 give about 0.0894 radians, so 71 chords for a full circle. A
  // deviation of r or more keeps the quarter-turn step.
  if (deviation < r) step = std::min(step, 2.0 * std::acos(1.0 - deviation / r));
  const double sweep = std::fabs(arc.sweep);
  const double turns = std::ceil(sweep / kTwoPi);
  const double most =
      std::min(static_cast<double>(kMostChordsPerTurn) * std::max(turns, 1.0), static_cast<double>(kMostChords));
  const double n = std::ceil(sweep / step);
  // Also catches a zero sweep and NaN, so the result is at least 1.
  if (!(n >= 1.0)) return 1;
  return static_cast<int64_t>(std::min(n, most));
}

PlanePoint ChordPoint(const Arc& arc, int64_t i, int64_t n) {
  // The stored end is returned as it is, free of sine and cosine rounding, so the next move starts
  // exactly where this arc stops.
  if (i >= n) return arc.end;
  const double t = static_cast<double>(i) / static_cast<double>(n);
  const double angle = arc.startAngle + arc.sweep * t;
  // Blending the radius spreads a tolerated mismatch between r0 and r1 over the whole sweep
  // instead of leaving a jump at the last chord.
  const double r = arc.r0 + (arc.r1 - arc.r0) * t;
  return {arc.cu + r * std::cos(angle), arc.cv + r * std::sin(angle), arc.start.w + (arc.end.w - arc.start.w) * t};
}

}  // namespace kelvora::gcode

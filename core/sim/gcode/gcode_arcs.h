#pragma once
// Circular and helical arcs (G2, G3) in the plane coordinates of G17 (X, Y; Z along), G18
// (Z, X; Y along) or G19 (Y, Z; X along), and their division into straight chords. All
// lengths are millimetres.

#include <cstdint>
#include <string>

namespace kelvora::gcode {

// A point in plane coordinates: u and v in the plane, w along its normal.
struct PlanePoint {
  double u = 0.0, v = 0.0, w = 0.0;
};

// An arc from its start, turning about (cu, cv) through `sweep` radians (positive
// counter-clockwise seen from the normal), the radius going from r0 to r1 and w from the
// start's to the end's evenly along the way.
struct Arc {
  PlanePoint start, end;
  double cu = 0.0, cv = 0.0;
  double r0 = 0.0, r1 = 0.0;
  double startAngle = 0.0;
  double sweep = 0.0;
};

// Accepted difference of the start and end radii: `tolerance`, or `smallTolerance` when that
// is also within 0.1 % of the radius. A program in inches has tighter numbers than one in mm.
struct ArcTolerances {
  double tolerance = 0.5;
  double smallTolerance = 0.005;
};
ArcTolerances ArcTolerancesFor(bool inches);

// Centre format: the centre given, start == end (in the plane) a full circle; `turns` >= 1
// counts the full turns of the plane motion. False with a message when the end is not on the
// circle of the start.
bool MakeCentreArc(const PlanePoint& start, const PlanePoint& end, double cu, double cv, bool clockwise, int64_t turns,
                   const ArcTolerances& tolerances, Arc& arc, std::string& error);

// Radius format: |radius| is the radius; a negative radius takes the arc of more than half a
// turn. False with a message when start and end coincide or are too far apart.
bool MakeRadiusArc(const PlanePoint& start, const PlanePoint& end, double radius, bool clockwise, int64_t turns,
                   const ArcTolerances& tolerances, Arc& arc, std::string& error);

// Chords needed so that no chord strays further than `deviation` from the arc.
int64_t ChordCount(const Arc& arc, double deviation);

// The end of chord i of n (i = n gives the arc's end exactly).
PlanePoint ChordPoint(const Arc& arc, int64_t i, int64_t n);

}  // namespace kelvora::gcode

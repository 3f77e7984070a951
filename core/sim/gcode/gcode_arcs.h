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

// How far an arc's end may stray from the circle of its start, as the controller's interpreter
// allows it (lengths in mm): refused when the radii differ by more than 100 x `spiralAbsolute`,
// or by more than `spiralAbsolute` and more than `spiralRelative` of the larger radius. A
// radius below `radius` is no arc; an R arc may fall short of its end by `radius` as well.
// `unit`, the plane's axis letters and its offsets say how the message writes the points: in
// the program's unit and coordinates.
struct ArcTolerances {
  double spiralAbsolute = 2.0 * 0.01 * 1.4142135623730951;
  double spiralRelative = 0.001;
  double radius = 0.00005 * 25.4;
  double unit = 1.0;
  char uLetter = 'X', vLetter = 'Y';
  double uOffset = 0.0, vOffset = 0.0;
};
// The tolerances of a program in inches (0.001 inch rounding) or in mm (0.01 mm rounding).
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

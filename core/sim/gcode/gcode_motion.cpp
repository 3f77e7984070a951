#include "sim/gcode/gcode_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvora::gcode {
namespace {

constexpr char kAxisLetters[3] = {'X', 'Y', 'Z'};

// The lift of G73 between pecks and the stop short of the depth reached in G83.
constexpr double kPeckBackOff = 0.254;

// Full turns an arc's P word may ask for, and pecks of one hole.
constexpr double kMostTurns = 10000.0;
constexpr double kMostPecks = 100000.0;

double& Axis(Point3& p, int32_t axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
double Axis(const Point3& p, int32_t axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The plane of an arc: machine axes of u, v and w and the letters of the centre offsets.
struct PlaneAxes {
  int32_t u, v, w;
  char uOffset, vOffset, stray;
};
PlaneAxes AxesOf(Plane plane) {
  switch (plane) {
    case Plane::kZX:
      return {2, 0, 1, 'K', 'I', 'J'};
    case Plane::kYZ:
      return {1, 2, 0, 'J', 'K', 'I'};
    case Plane::kXY:
      break;
  }
  return {0, 1, 2, 'I', 'J', 'K'};
}

bool WholeNumber(double value, double& whole) {
  whole = std::round(value);
  return std::fabs(value - whole) < 0.0001;
}

MotionResult ResultOf(CompensationResult r) {
  return r == CompensationResult::kDone      ? MotionResult::kDone
         : r == CompensationResult::kStopped ? MotionResult::kStopped
                                             : MotionResult::kFailed;
}

}  // namespace

void GcodeMotion::Reset() {
  position_ = settings_.home;
  sent_ = position_;
  compensation_.Reset();
  lastSplineP_ = lastSplineQ_ = 0.0;
  nurbs_.clear();
  for (int32_t a = 0; a < 3; ++a) {
    parameters_.SetNumbered(kG28Home + a, Axis(settings_.home, a));
    parameters_.SetNumbered(kG30Home + a, Axis(settings_.home, a));
  }
}

double GcodeMotion::Offset(int32_t axis) const {
  const int32_t system = std::clamp(modal_.coordinateSystem, 1, 9);
  double offset = parameters_.Numbered(kWorkOffsets + 20 * (system - 1) + axis);
  if (parameters_.Numbered(kG92Applied) != 0.0) offset += parameters_.Numbered(kG92Offset + axis);
  return offset;
}

double GcodeMotion::ProgramCoordinate(int32_t axis) const {
  return (Axis(position_, axis) - Offset(axis)) / modal_.unit;
}

bool GcodeMotion::CheckPolar(const Block& block, std::string& error) const {
  if (!block.HasPolar()) return true;
  if (block.Has('X') || block.Has('Y')) {
    error = "X or Y words cannot stand with polar coordinates (@, ^)";
    return false;
  }
  const bool atOrigin = ProgramCoordinate(0) == 0.0 && ProgramCoordinate(1) == 0.0;
  if (modal_.absolute && block.hasPolarAngle) return true;
  if (atOrigin) {
    error = modal_.absolute ? "a polar coordinate needs its angle ^ at the origin"
                            : "incremental polar coordinates (G91) say nothing at the origin";
    return false;
  }
  return true;
}

MotionResult GcodeMotion::TurnOffCompensation(std::string& error) {
  bool movedBack = false;
  const MotionResult r = ResultOf(compensation_.TurnOff(position_, modal_.unit, movedBack, error));
  if (r == MotionResult::kDone && movedBack) position_ = compensation_.programmed();
  return r;
}

MotionResult GcodeMotion::FlushCompensation(bool ends, std::string& error) {
  return ResultOf(compensation_.Flush(position_, modal_.unit, ends, error));
}

void GcodeMotion::ProgramDwell(double seconds) {
  if (!compensation_.QueueDwell(seconds)) sink_.Dwell(seconds);
}

Point3 GcodeMotion::Target(const Block& block) const {
  // Compensated, the program goes on from its own path, not from the offset tool.
  Point3 from = position_;
  if (compensation_.following()) {
    const Point3& p = compensation_.programmed();
    if (modal_.plane == Plane::kZX) {
      from.z = p.z, from.x = p.x;
    } else {
      from.x = p.x, from.y = p.y;
    }
  }
  Point3 target = from;
  const int32_t system = std::clamp(modal_.coordinateSystem, 1, 9);
  const bool g92 = parameters_.Numbered(kG92Applied) != 0.0;
  if (block.HasPolar()) {
    // The end point in the XY plane about the program's origin, in the program's unit: the
    // radius and angle given, the missing one that of the current position; with G91 both
    // added to those of the current position.
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    const double px = (from.x - Offset(0)) / modal_.unit, py = (from.y - Offset(1)) / modal_.unit;
    double radius = std::hypot(px, py), angle = std::atan2(py, px);
    if (modal_.absolute) {
      if (block.hasPolarRadius) radius = block.polarRadius;
      if (block.hasPolarAngle) angle = block.polarAngle * kRadiansPerDegree;
    } else {
      if (block.hasPolarRadius) radius += block.polarRadius;
      if (block.hasPolarAngle) angle += block.polarAngle * kRadiansPerDegree;
    }
    target.x = radius * std::cos(angle) * modal_.unit + Offset(0);
    target.y = radius * std::sin(angle) * modal_.unit + Offset(1);
  }
  // Axis by axis in scalars: the point as a whole is copied only at the end.
  auto axis = [&](int32_t a, double start, double current) {
    const char letter = kAxisLetters[a];
    if (!block.Has(letter)) return current;
    const double value = block.Value(letter) * modal_.unit;
    if (!modal_.absolute) return start + value;
    double offset = parameters_.Numbered(kWorkOffsets + 20 * (system - 1) + a);
    if (g92) offset += parameters_.Numbered(kG92Offset + a);
    return value + offset;
  };
  const double x = axis(0, from.x, target.x), y = axis(1, from.y, target.y), z = axis(2, from.z, target.z);
  return {x, y, z};
}

bool GcodeMotion::OutOfReach(const Point3& to) {
  for (int32_t a = 0; a < 3; ++a) {
    const double value = Axis(to, a);
    if (std::fabs(value) <= kGcodeReach) continue;  // false for NaN as well
    char text[160];
    std::snprintf(text, sizeof text, "the move to %c %g mm leaves the reach of %g mm around the origin",
                  kAxisLetters[a], value, kGcodeReach);
    reachFault_ = text;
    return true;
  }
  return false;
}

bool GcodeMotion::MoveTo(const Point3& to, double speed, bool rapid) {
  if (to == sent_) return false;
  const bool near = std::fabs(to.x) <= kGcodeReach && std::fabs(to.y) <= kGcodeReach && std::fabs(to.z) <= kGcodeReach;
  if (!near && OutOfReach(to)) return true;
  position_ = to;
  sent_ = to;
  return rapid ? sink_.RapidMove(to, speed) : sink_.Move(to, speed);
}

MotionResult GcodeMotion::Halted(std::string& error) {
  if (reachFault_.empty()) return MotionResult::kStopped;
  error = std::move(reachFault_);
  reachFault_.clear();
  return MotionResult::kFailed;
}

bool GcodeMotion::ChordTo(const Point3& to, double speed, double arcLength) {
  if (to == sent_) return false;
  if (OutOfReach(to)) return true;
  position_ = to;
  sent_ = to;
  return sink_.ArcChord(to, speed, arcLength);
}

bool GcodeMotion::FeedSpeed(const Block& block, double length, double& speed, std::string& error) const {
  switch (modal_.feedMode) {
    case FeedMode::kPerMinute:
      if (!(modal_.feed > 0.0)) {
        error = "a feed move needs a feed rate: no F word above 0 has been given";
        return false;
      }
      speed = modal_.feed * modal_.unit / 60.0;
      break;
    case FeedMode::kInverseTime:
      if (!block.Has('F') || !(modal_.feed > 0.0)) {
        error = "with inverse-time feed (G93) every feed move needs its own F word above 0";
        return false;
      }
      // The move takes 1/F minutes, whatever its length.
      if (modal_.feed < kSlowestFeed) {
        error = "an inverse-time F below 0.000001 (a move of a million minutes) cannot be timed";
        return false;
      }
      speed = length * modal_.feed / 60.0;
      return true;
    case FeedMode::kPerRevolution:
      if (!(modal_.feed > 0.0) || !(modal_.spindleSpeed > 0.0)) {
        error = "feed per turn (G95) needs an F word and a spindle speed S above 0";
        return false;
      }
      speed = modal_.feed * modal_.unit * modal_.spindleSpeed / 60.0;
      break;
  }
  if (!(speed * 60.0 >= kSlowestFeed)) {
    error = "a feed rate below 0.000001 mm/min cannot be timed";
    return false;
  }
  return true;
}

MotionResult GcodeMotion::Straight(const Block& block, bool rapid, bool machine, std::string& error) {
  compensation_.StraightMoveMade();
  if (machine && compensation_.offsetting()) {
    error = "cannot use g53 with cutter radius comp";
    return MotionResult::kFailed;
  }
  if (machine && block.HasPolar()) {
    error = "polar coordinates cannot stand with G53";
    return MotionResult::kFailed;
  }
  if (block.HasPolar() && !CheckPolar(block, error)) return MotionResult::kFailed;
  Point3 target = Target(block);
  if (machine) {
    if (!modal_.absolute) {
      error = "G53 needs absolute distance mode (G90)";
      return MotionResult::kFailed;
    }
    target = position_;
    for (int32_t a = 0; a < 3; ++a) {
      if (block.Has(kAxisLetters[a])) Axis(target, a) = block.Value(kAxisLetters[a]) * modal_.unit;
    }
  }
  const Point3 from = compensation_.following() ? compensation_.programmed() : position_;
  double speed = settings_.rapidSpeed;
  if (!rapid) {
    // Only inverse-time feed needs the length.
    double length = 0.0;
    if (modal_.feedMode == FeedMode::kInverseTime) {
      const double dx = target.x - from.x, dy = target.y - from.y, dz = target.z - from.z;
      length = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    if (!FeedSpeed(block, length, speed, error)) return MotionResult::kFailed;
  }
  if (compensation_.offsetting()) {
    return ResultOf(compensation_.Straight(target, rapid, speed, modal_.unit, position_, error));
  }
  return MoveTo(target, speed, rapid) ? Halted(error) : MotionResult::kDone;
}

MotionResult GcodeMotion::ArcMove(const Block& block, bool clockwise, std::string& error) {
  if (compensation_.arcRefused()) {
    error = "the move just after exiting cutter compensation mode must be straight, not an arc";
    return MotionResult::kFailed;
  }
  const PlaneAxes axes = AxesOf(modal_.plane);
  if (block.Has(axes.stray)) {
    error = std::string("an ") + axes.stray + " word has no place in an arc of this plane";
    return MotionResult::kFailed;
  }
  const bool radiusFormat = block.Has('R');
  if (radiusFormat && (block.Has(axes.uOffset) || block.Has(axes.vOffset))) {
    error = "an arc is given either by its centre (I, J, K) or by R, not by both";
    return MotionResult::kFailed;
  }
  if (!radiusFormat && !block.Has(axes.uOffset) && !block.Has(axes.vOffset)) {
    error = std::string("an arc needs its centre (") + axes.uOffset + ", " + axes.vOffset + ") or a radius R";
    return MotionResult::kFailed;
  }
  if (block.HasPolar() && modal_.plane != Plane::kXY) {
    error = "polar coordinates belong to the XY plane (G17)";
    return MotionResult::kFailed;
  }
  if (!CheckPolar(block, error)) return MotionResult::kFailed;
  double turns = 1.0;
  if (block.Has('P') && (!WholeNumber(block.Value('P'), turns) || turns < 1.0 || turns > kMostTurns)) {
    error = "an arc's P word (its turns) is a whole number from 1 to 10000";
    return MotionResult::kFailed;
  }
  const Point3 target = Target(block);
  // Compensated, the arc of the program runs from the programmed point, the entry arc from the tool.
  const Point3 from = compensation_.following() ? compensation_.programmed() : position_;
  const PlanePoint start{Axis(from, axes.u), Axis(from, axes.v), Axis(position_, axes.w)};
  const PlanePoint end{Axis(target, axes.u), Axis(target, axes.v), Axis(target, axes.w)};
  ArcTolerances tolerances = ArcTolerancesFor(modal_.unit != 1.0);
  tolerances.unit = modal_.unit;
  tolerances.uLetter = kAxisLetters[axes.u];
  tolerances.vLetter = kAxisLetters[axes.v];
  tolerances.uOffset = Offset(axes.u);
  tolerances.vOffset = Offset(axes.v);
  const bool entry = compensation_.offsetting() && compensation_.entering();
  // The tool is inside an arc that turns towards its side.
  const bool inside = compensation_.leftSide() != clockwise;
  const char* tooSmall = "tool radius not less than arc radius with comp";
  if (entry) {
    if (std::hypot(end.u - start.u, end.v - start.v) <= compensation_.radius()) {
      error = "radius of cutter compensation entry arc is not greater than the tool radius";
      return MotionResult::kFailed;
    }
    if (radiusFormat && inside && std::fabs(block.Value('R') * modal_.unit) <= compensation_.radius()) {
      error = tooSmall;
      return MotionResult::kFailed;
    }
  }
  Arc arc;
  bool made;
  if (radiusFormat) {
    made = MakeRadiusArc(start, end, block.Value('R') * modal_.unit, clockwise, static_cast<int64_t>(turns), tolerances,
                         arc, error);
  } else {
    const double i = block.Has(axes.uOffset) ? block.Value(axes.uOffset) * modal_.unit : 0.0;
    const double j = block.Has(axes.vOffset) ? block.Value(axes.vOffset) * modal_.unit : 0.0;
    const double cu = modal_.arcAbsolute ? i + Offset(axes.u) : start.u + i;
    const double cv = modal_.arcAbsolute ? j + Offset(axes.v) : start.v + j;
    made = MakeCentreArc(start, end, cu, cv, clockwise, static_cast<int64_t>(turns), tolerances, arc, error);
  }
  if (!made) return MotionResult::kFailed;
  if (entry && !radiusFormat && inside && arc.r0 <= compensation_.radius()) {
    error = tooSmall;
    return MotionResult::kFailed;
  }
  const double planeLength = std::fabs(arc.sweep) * (arc.r0 + arc.r1) / 2.0;
  const double length = std::hypot(planeLength, end.w - start.w);
  double speed = 0.0;
  if (!FeedSpeed(block, length, speed, error)) return MotionResult::kFailed;
  if (compensation_.offsetting()) {
    const int64_t turn = clockwise ? -static_cast<int64_t>(turns) : static_cast<int64_t>(turns);
    return ResultOf(compensation_.ArcMove(arc, turn, speed, modal_.unit, position_, error));
  }
  const int64_t n = ChordCount(arc, settings_.chordDeviation);
  // The chords divide the sweep and the rise evenly, so each takes an even share of the length.
  const double share = length / static_cast<double>(n);
  for (int64_t k = 1; k <= n; ++k) {
    const PlanePoint p = ChordPoint(arc, k, n);
    Point3 to;
    Axis(to, axes.u) = p.u;
    Axis(to, axes.v) = p.v;
    Axis(to, axes.w) = p.w;
    if (ChordTo(to, speed, share)) return Halted(error);
  }
  // The last chord ends on the exact target, whatever the rounding of the angles.
  position_ = target;
  sent_ = target;
  return MotionResult::kDone;
}

MotionResult GcodeMotion::SplineMove(const Block& block, bool cubic, std::string& error) {
  auto fail = [&](const char* message) {
    error = message;
    return MotionResult::kFailed;
  };
  if (modal_.plane != Plane::kXY) return fail("splines lie in the XY plane (G17)");
  if (block.Has('Z')) return fail("a spline moves in X and Y only: a Z word has no place in it");
  if (block.HasPolar()) return fail("splines are not given in polar coordinates");
  const double unit = modal_.unit;
  Spline spline;
  spline.cubic = cubic;
  spline.start = {position_.x, position_.y};
  const Point3 target = Target(block);
  spline.end = {target.x, target.y};
  if (block.Has('I') != block.Has('J')) return fail("a spline needs both I and J, or neither");
  if (cubic) {
    if (!block.Has('P') || !block.Has('Q')) return fail("G5 needs both P and Q");
    double i = 0.0, j = 0.0;
    if (block.Has('I')) {
      i = block.Value('I') * unit;
      j = block.Value('J') * unit;
    } else {
      // Leave in the direction the last G5 arrived in (straight at the control point of the
      // start when there was none), as the controller does.
      i = -lastSplineP_;
      j = -lastSplineQ_;
    }
    lastSplineP_ = block.Value('P') * unit;
    lastSplineQ_ = block.Value('Q') * unit;
    spline.control1 = {spline.start.x + i, spline.start.y + j};
    spline.control2 = {spline.end.x + lastSplineP_, spline.end.y + lastSplineQ_};
  } else {
    if (!block.Has('I')) return fail("G5.1 needs I and J");
    spline.control1 = {spline.start.x + block.Value('I') * unit, spline.start.y + block.Value('J') * unit};
  }
  const int64_t n = SplineChordCount(spline, settings_.chordDeviation);
  double length = 0.0;
  SplinePoint previous = spline.start;
  for (int64_t k = 1; k <= n; ++k) {
    const SplinePoint p = SplineAt(spline, static_cast<double>(k) / static_cast<double>(n));
    length += std::hypot(p.x - previous.x, p.y - previous.y);
    previous = p;
  }
  double speed = 0.0;
  if (!FeedSpeed(block, length, speed, error)) return MotionResult::kFailed;
  for (int64_t k = 1; k <= n; ++k) {
    const SplinePoint p = SplineAt(spline, static_cast<double>(k) / static_cast<double>(n));
    if (MoveTo({p.x, p.y, position_.z}, speed)) return Halted(error);
  }
  position_ = {target.x, target.y, position_.z};
  sent_ = position_;
  return MotionResult::kDone;
}

MotionResult GcodeMotion::ProbeMove(const Block& block, bool mustMove, std::string& error) {
  if (compensation_.offsetting()) {
    error = "cannot probe with cutter radius compensation on";
    return MotionResult::kFailed;
  }
  if (modal_.feedMode == FeedMode::kPerRevolution) {
    error = "cannot probe with feed per turn (G95)";
    return MotionResult::kFailed;
  }
  if (!(modal_.feed > 0.0)) {
    error = "cannot probe with zero feed rate";
    return MotionResult::kFailed;
  }
  if (!CheckPolar(block, error)) return MotionResult::kFailed;
  const Point3 target = Target(block);
  if (mustMove && target == position_) {
    error = "start point too close to probe point";
    return MotionResult::kFailed;
  }
  const double length = std::hypot(target.x - position_.x, target.y - position_.y, target.z - position_.z);
  double speed = 0.0;
  if (!FeedSpeed(block, length, speed, error)) return MotionResult::kFailed;
  const Point3 start = position_;
  if (MoveTo(target, speed)) return Halted(error);
  for (int32_t a = 0; a < 3; ++a) parameters_.SetNumbered(kProbePosition + a, ProgramCoordinate(a));
  // The probe trips at the point and the tool backs off 0.254 mm (0.01 inch) towards where it
  // came from, as the controller's preview has it: the program goes on from there.
  if (length > 0.0) {
    constexpr double kBackOff = 0.254;
    position_.x += kBackOff * (start.x - target.x) / length;
    position_.y += kBackOff * (start.y - target.y) / length;
    position_.z += kBackOff * (start.z - target.z) / length;
  }
  for (int32_t a = 3; a < 9; ++a) parameters_.SetNumbered(kProbePosition + a, 0.0);
  parameters_.SetNumbered(kProbeTripped, 0.0);
  return MotionResult::kDone;
}

MotionResult GcodeMotion::SynchronisedMove(const Block& block, bool rigidTap, std::string& error) {
  const char* code = rigidTap ? "G33.1" : "G33";
  if (modal_.spindle != 3 && modal_.spindle != 4) {
    error = std::string("the spindle is not turning (M3 or M4) for ") + code;
    return MotionResult::kFailed;
  }
  if (!block.Has('K')) {
    error = std::string(code) + " needs a K word: the distance per spindle turn";
    return MotionResult::kFailed;
  }
  if (compensation_.offsetting()) {
    error = std::string(code) + " cannot run with cutter radius compensation on";
    return MotionResult::kFailed;
  }
  if (!CheckPolar(block, error)) return MotionResult::kFailed;
  const double speed = block.Value('K') * modal_.unit * modal_.spindleSpeed / 60.0;
  if (!(speed * 60.0 >= kSlowestFeed)) {
    error = std::string(code) + " moves K per turn at S turns per minute: both must be above 0";
    return MotionResult::kFailed;
  }
  const Point3 start = position_;
  const Point3 target = Target(block);
  if (MoveTo(target, speed)) return Halted(error);
  if (!rigidTap) return MotionResult::kDone;
  const double faster = block.Has('I') ? std::max(1.0, block.Value('I')) : 1.0;
  return MoveTo(start, speed * faster) ? Halted(error) : MotionResult::kDone;
}

bool GcodeMotion::AddNurbsPoint(const Block& block, bool first, std::string& error) {
  if (modal_.plane != Plane::kXY) {
    error = "splines lie in the XY plane (G17)";
    return false;
  }
  if (block.Has('X') != block.Has('Y')) {
    error = "a NURBS control point needs both X and Y";
    return false;
  }
  const bool point = block.Has('X');
  const double weight = block.Has('P') ? block.Value('P') : -1.0;
  if (first) nurbs_.clear();
  if (!point && weight > 0.0 && !nurbs_.empty()) {
    error = "a weight P without X and Y belongs to the first control point only";
    return false;
  }
  // The controller asks for it from the second block on; a point without a weight makes no
  // sense in the first block either.
  if (!(weight > 0.0) && (point || !nurbs_.empty())) {
    error = "every NURBS control point needs a weight P above 0";
    return false;
  }
  if (nurbs_.empty()) {
    nurbs_.push_back({position_.x, position_.y, !point && weight > 0.0 ? weight : 1.0});
    nurbsOrder_ = 3;
  }
  double order = 0.0;
  if (block.Has('L') && WholeNumber(block.Value('L'), order) && order > 3.0 && order <= 20.0) {
    nurbsOrder_ = static_cast<int32_t>(order);
  }
  if (point) {
    const Point3 target = Target(block);
    nurbs_.push_back({target.x, target.y, weight});
  }
  return true;
}

MotionResult GcodeMotion::FinishNurbs(const Block& block, std::string& error) {
  if (static_cast<int32_t>(nurbs_.size()) < nurbsOrder_) {
    error = "a NURBS curve of order L = " + std::to_string(nurbsOrder_) + " needs at least as many control points";
    return MotionResult::kFailed;
  }
  NurbsChords(nurbs_, nurbsOrder_, settings_.chordDeviation, chordEnds_);
  nurbs_.clear();
  double length = 0.0;
  SplinePoint previous{position_.x, position_.y};
  for (const SplinePoint& p : chordEnds_) {
    length += std::hypot(p.x - previous.x, p.y - previous.y);
    previous = p;
  }
  double speed = 0.0;
  if (!FeedSpeed(block, length, speed, error)) return MotionResult::kFailed;
  for (const SplinePoint& p : chordEnds_) {
    if (MoveTo({p.x, p.y, position_.z}, speed)) return Halted(error);
  }
  return MotionResult::kDone;
}

MotionResult GcodeMotion::DrillingCycle(const Block& block, Motion cycle, bool entering, ModalState& modal,
                                        std::string& error) {
  auto fail = [&](const char* message) {
    error = message;
    return MotionResult::kFailed;
  };
  if (modal.plane != Plane::kXY) return fail("drilling cycles are simulated in the XY plane (G17) only");
  if (!CheckPolar(block, error)) return MotionResult::kFailed;
  if (modal.feedMode == FeedMode::kInverseTime) return fail("drilling cycles cannot run with inverse-time feed (G93)");
  if (block.Has('R')) {
    modal.cycleR = block.Value('R');
    modal.hasCycleR = true;
  }
  if (block.Has('Z')) {
    modal.cycleZ = block.Value('Z');
    modal.hasCycleZ = true;
  }
  if (block.Has('Q')) {
    modal.cycleQ = block.Value('Q');
    modal.hasCycleQ = true;
  }
  if (block.Has('P')) modal.cycleP = block.Value('P');
  if (block.Has('I')) modal.cycleI = block.Value('I');
  if (block.Has('J')) modal.cycleJ = block.Value('J');
  if (block.Has('K')) modal.cycleK = block.Value('K');
  // A block that enters a cycle (from another motion or another cycle) gives its R level and
  // Z depth, and the Q of a pecking cycle, as the controller asks; later blocks keep them.
  if (!modal.hasCycleR || (entering && !block.Has('R'))) return fail("a drilling cycle needs its R level");
  if (!modal.hasCycleZ || (entering && !block.Has('Z'))) return fail("a drilling cycle needs its Z depth");
  const bool pecking = cycle == Motion::kPeckDrill || cycle == Motion::kChipBreak;
  if (pecking && (entering && !block.Has('Q'))) return fail("a pecking cycle needs a Q depth above 0");
  if (pecking && !(modal.hasCycleQ && modal.cycleQ > 0.0)) return fail("a pecking cycle needs a Q depth above 0");
  if (modal.cycleP < 0.0) return fail("a cycle's dwell P cannot be negative");
  if ((cycle == Motion::kBoreSpindleStop || cycle == Motion::kBoreManual) && entering && !block.Has('P')) {
    return fail(cycle == Motion::kBoreSpindleStop ? "G86 needs its dwell P" : "G88 needs its dwell P");
  }
  if (cycle == Motion::kBackBore && entering && !(block.Has('I') && block.Has('J') && block.Has('K'))) {
    return fail("G87 needs I and J (where the tool passes through the hole) and K (the top of the bore)");
  }
  // Taps need the spindle turning their way; the boring cycles that stop it need it turning.
  if (cycle == Motion::kTap || cycle == Motion::kLeftTap) {
    const bool right = cycle == Motion::kTap;
    if (modal.spindle != 3 && modal.spindle != 4) {
      return fail(right ? "the spindle is not turning (M3) for G84" : "the spindle is not turning (M4) for G74");
    }
    if (modal.spindle != (right ? 3 : 4)) {
      return fail(right ? "G84 taps a right-hand thread: the spindle must turn clockwise (M3)"
                        : "G74 taps a left-hand thread: the spindle must turn counterclockwise (M4)");
    }
  }
  if ((cycle == Motion::kBoreSpindleStop || cycle == Motion::kBackBore || cycle == Motion::kBoreManual) &&
      modal.spindle != 3 && modal.spindle != 4) {
    return fail("the spindle is not turning (M3 or M4) for this boring cycle");
  }
  double repeats = 1.0;
  if (block.Has('L') && (!WholeNumber(block.Value('L'), repeats) || repeats < 1.0 || repeats > 1.0e6)) {
    return fail("a cycle's L word (its repeats) is a whole number from 1 up");
  }
  if (!FeedSpeed(block, 0.0, cycleFeed_, error)) return MotionResult::kFailed;

  const double unit = modal.unit;
  if (!modal.hasCycleInitialLevel) {
    modal.cycleInitialLevel = position_.z;
    modal.hasCycleInitialLevel = true;
  }
  const double initialLevel = modal.cycleInitialLevel;
  DrillHole hole;
  hole.cycle = cycle;
  if (modal.absolute) {
    hole.r = modal.cycleR * unit + Offset(2);
    hole.bottom = modal.cycleZ * unit + Offset(2);
  } else {
    hole.r = initialLevel + modal.cycleR * unit;
    hole.bottom = hole.r + modal.cycleZ * unit;
  }
  if (hole.bottom > hole.r) return fail("the cycle's Z depth lies above its R level");
  if (pecking && (hole.r - hole.bottom) / (modal.cycleQ * unit) > kMostPecks) {
    return fail("the peck depth Q is too small: a hole would take more than 100000 pecks");
  }
  hole.clearance = modal.retractToR ? hole.r : std::max(initialLevel, hole.r);
  hole.initialLevel = initialLevel;
  hole.peck = modal.cycleQ * unit;
  hole.dwell = modal.cycleP;
  hole.backOff = kPeckBackOff;
  hole.middle = modal.absolute ? modal.cycleK * unit + Offset(2) : hole.bottom + modal.cycleK * unit;
  // Polar holes in program coordinates: absolute, one hole the L repeats drill again; with G91
  // each repeat turns and stretches the last hole's radius by the block's ^ and @.
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  double polarU = ProgramCoordinate(0), polarV = ProgramCoordinate(1);
  if (block.HasPolar() && modal.absolute) {
    const double radius = block.hasPolarRadius ? block.polarRadius : std::hypot(polarU, polarV);
    const double angle = block.hasPolarAngle ? block.polarAngle * kRadiansPerDegree : std::atan2(polarV, polarU);
    polarU = radius * std::cos(angle);
    polarV = radius * std::sin(angle);
  }
  for (int64_t k = 0; k < static_cast<int64_t>(repeats); ++k) {
    if (block.HasPolar()) {
      if (!modal.absolute) {
        if (polarU == 0.0 && polarV == 0.0)
          return fail("incremental polar coordinates (G91) say nothing at the origin");
        const double radius = std::hypot(polarU, polarV) + (block.hasPolarRadius ? block.polarRadius : 0.0);
        const double angle =
            std::atan2(polarV, polarU) + (block.hasPolarAngle ? block.polarAngle * kRadiansPerDegree : 0.0);
        polarU = radius * std::cos(angle);
        polarV = radius * std::sin(angle);
      }
      hole.x = polarU * unit + Offset(0);
      hole.y = polarV * unit + Offset(1);
    } else if (modal.absolute) {
      hole.x = block.Has('X') ? block.Value('X') * unit + Offset(0) : position_.x;
      hole.y = block.Has('Y') ? block.Value('Y') * unit + Offset(1) : position_.y;
    } else {
      hole.x = position_.x + (block.Has('X') ? block.Value('X') * unit : 0.0);
      hole.y = position_.y + (block.Has('Y') ? block.Value('Y') * unit : 0.0);
    }
    hole.offsetX = hole.x + modal.cycleI * unit;
    hole.offsetY = hole.y + modal.cycleJ * unit;
    // The cycle follows its own copy of the tool; each of its moves updates position_.
    Point3 tool = position_;
    if (DrillOneHole(hole, k == 0, tool, *this)) return Halted(error);
  }
  return MotionResult::kDone;
}

MotionResult GcodeMotion::GoHome(const Block& block, int32_t homeParameter, std::string& error) {
  const bool anyAxis = block.HasAxisWords();
  if (!CheckPolar(block, error)) return MotionResult::kFailed;
  if (anyAxis && MoveTo(Target(block), settings_.rapidSpeed, true)) return Halted(error);
  Point3 home = position_;
  for (int32_t a = 0; a < 3; ++a) {
    if (!anyAxis || block.Has(kAxisLetters[a])) Axis(home, a) = parameters_.Numbered(homeParameter + a);
  }
  return MoveTo(home, settings_.rapidSpeed, true) ? Halted(error) : MotionResult::kDone;
}

void GcodeMotion::StoreHome(int32_t homeParameter) {
  for (int32_t a = 0; a < 3; ++a) parameters_.SetNumbered(homeParameter + a, Axis(position_, a));
}

bool GcodeMotion::SetWorkOffsets(const Block& block, std::string& error) {
  double l = 0.0, p = 0.0;
  if (!block.Has('L') || !WholeNumber(block.Value('L'), l) || (l != 2.0 && l != 20.0)) {
    error = "G10 is simulated with L2 and L20 only (work offsets)";
    return false;
  }
  if (!block.Has('P') || !WholeNumber(block.Value('P'), p) || p < 0.0 || p > 9.0) {
    error = "G10 needs P0 (the system in use) or P1 to P9 (G54 to G59.3)";
    return false;
  }
  if (block.Has('R') && block.Value('R') != 0.0) {
    error = "G10 R (a rotated coordinate system) is not simulated";
    return false;
  }
  const int32_t system = p == 0.0 ? modal_.coordinateSystem : static_cast<int32_t>(p);
  for (int32_t a = 0; a < 3; ++a) {
    if (!block.Has(kAxisLetters[a])) continue;
    const double value = block.Value(kAxisLetters[a]) * modal_.unit;
    double offset = value;
    if (l == 20.0) {
      // The current position becomes `value` in that system.
      const double g92 = parameters_.Numbered(kG92Applied) != 0.0 ? parameters_.Numbered(kG92Offset + a) : 0.0;
      offset = Axis(position_, a) - g92 - value;
    }
    if (!(std::fabs(offset) <= kGcodeReach)) {
      error = "a work offset beyond the reach of 10000 mm around the origin";
      return false;
    }
    parameters_.SetNumbered(kWorkOffsets + 20 * (system - 1) + a, offset);
  }
  return true;
}

bool GcodeMotion::SetAxisOffsets(const Block& block, std::string& error) {
  if (!block.Has('X') && !block.Has('Y') && !block.Has('Z')) {
    error = "G92 needs at least one of X, Y and Z";
    return false;
  }
  const int32_t system = std::clamp(modal_.coordinateSystem, 1, 9);
  const bool applied = parameters_.Numbered(kG92Applied) != 0.0;
  for (int32_t a = 0; a < 3; ++a) {
    if (block.Has(kAxisLetters[a])) {
      const double work = parameters_.Numbered(kWorkOffsets + 20 * (system - 1) + a);
      const double value = block.Value(kAxisLetters[a]) * modal_.unit;
      if (!(std::fabs(value) <= kGcodeReach)) {
        error = "a G92 position beyond the reach of 10000 mm around the origin";
        return false;
      }
      parameters_.SetNumbered(kG92Offset + a, Axis(position_, a) - work - value);
    } else if (!applied) {
      parameters_.SetNumbered(kG92Offset + a, 0.0);
    }
  }
  parameters_.SetNumbered(kG92Applied, 1.0);
  return true;
}

void GcodeMotion::SetLocalOffsets(const Block& block) {
  const bool applied = parameters_.Numbered(kG92Applied) != 0.0;
  for (int32_t a = 0; a < 3; ++a) {
    if (block.Has(kAxisLetters[a])) {
      parameters_.SetNumbered(kG92Offset + a, block.Value(kAxisLetters[a]) * modal_.unit);
    } else if (!applied) {
      parameters_.SetNumbered(kG92Offset + a, 0.0);
    }
  }
  parameters_.SetNumbered(kG92Applied, 1.0);
}

void GcodeMotion::ChangeAxisOffsets(int32_t code) {
  switch (code) {
    case 921:
      for (int32_t a = 0; a < 3; ++a) parameters_.SetNumbered(kG92Offset + a, 0.0);
      parameters_.SetNumbered(kG92Applied, 0.0);
      break;
    case 922:
      parameters_.SetNumbered(kG92Applied, 0.0);
      break;
    case 923:
      parameters_.SetNumbered(kG92Applied, 1.0);
      break;
    default:
      break;
  }
}

}  // namespace kelvora::gcode

/*
 * Turns programmed moves into the path of a tool centre kept one radius beside them, in a plane
 * (u, v) with w along its normal. Where a move ends depends on the corner with the next, so moves
 * wait in queue_; the next move in the plane cuts them short at a concave corner or adds an arc
 * round a convex one. Straight and ArcMove use the entry methods first, then the follow methods,
 * which compare programmed_ with the offset tool position. TurnOff or Flush sends what still
 * waits. CheckCompensationLocks separately refuses codes that compensation does not allow.
 */
#include "sim/gcode/gcode_cutter_compensation.h"

#include <cmath>
#include <cstdio>

#include "sim/gcode/gcode_motion.h"

namespace kelvora::gcode {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = 2.0 * kPi;

// Radians within which two moves meeting count as going on straight, and beyond which a turn
// the wrong way is a concave corner.
constexpr double kCornerTolerance = 0.05;
// Moves that may wait in the queue.
constexpr size_t kMostWaiting = 1000000;
// A cosine below this makes the entry arc's centre undefined.
constexpr double kEqualTolerance = 0.0001;

// Axis 0 is x and 1 is y; any other number gives z.
double& Axis(Point3& p, int32_t axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
double Axis(const Point3& p, int32_t axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The radians an arc from (u1, v1) to (u2, v2) about (cu, cv) turns (+ counter-clockwise):
// the way `turn` says, equal angles making a whole turn, and |turn| - 1 more turns.
double Sweep(double u1, double v1, double cu, double cv, int64_t turn, double u2, double v2) {
  if (turn == 0) return 0.0;
  double a = std::atan2(v1 - cv, u1 - cu);
  double b = std::atan2(v2 - cv, u2 - cu);
  if (turn > 0) {
    // From 170 to -170 degrees the end becomes 190 and the sweep 20; from 90 to 90 it is a full
    // 360. With a `turn` of 2 another 360 is added.
    if (b <= a) b += kTwoPi;
    return b - a + static_cast<double>(turn - 1) * kTwoPi;
  }
  // Clockwise the start is raised instead: from -170 to 170 degrees it becomes 190, and the sweep
  // is -20.
  if (a <= b) a += kTwoPi;
  return b - a + static_cast<double>(turn + 1) * kTwoPi;
}

// The tool runs inside an arc turning this way on this side.
bool InsideArc(bool left, int64_t turn) { return (left && turn > 0) || (!left && turn < 0); }

}  // namespace

// Moves still waiting are dropped here, not sent.
void CutterCompensation::Reset() {
  side_ = Side::kOff;
  radius_ = 0.0;
  u_ = 0;
  v_ = 1;
  w_ = 2;
  entering_ = true;
  arcRefused_ = false;
  programmed_ = {};
  queue_.clear();
  startKnown_ = false;
}

void CutterCompensation::TurnOn(bool left, double radius, Plane plane) {
  // A negative radius means the other side: left with -3 becomes right with 3. The offset formulas
  // rely on radius_ not being negative.
  if (radius < 0.0) {
    radius = -radius;
    left = !left;
  }
  side_ = left ? Side::kLeft : Side::kRight;
  radius_ = radius;
  // In ZX, u is z and v is x, which keeps u, v and w right-handed, so a positive turn is
  // counter-clockwise in either plane. Any other plane is treated as XY.
  if (plane == Plane::kZX) {
    u_ = 2, v_ = 0, w_ = 1;
  } else {
    u_ = 0, v_ = 1, w_ = 2;
  }
}

PlanePoint CutterCompensation::ToPlane(const Point3& p) const { return {Axis(p, u_), Axis(p, v_), Axis(p, w_)}; }

Point3 CutterCompensation::FromPlane(const PlanePoint& p) const {
  Point3 q;
  Axis(q, u_) = p.u;
  Axis(q, v_) = p.v;
  Axis(q, w_) = p.w;
  return q;
}

CompensationResult CutterCompensation::Fail(std::string& error, const char* message) {
  error = message;
  return CompensationResult::kFailed;
}

// Records where the first waiting move begins, for the checks in MoveEndAndSend. Send makes the
// start unknown, so when both are needed this call comes second.
void CutterCompensation::SetStart(double u, double v) {
  startU_ = u;
  startV_ = v;
  startKnown_ = true;
}

// (du, dv) is the direction the move has to keep when its end is shifted. Only the sign of its
// product with the final way matters, not its length.
void CutterCompensation::QueueStraight(bool rapid, double du, double dv, const PlanePoint& end, double speed) {
  Queued q;
  q.kind = rapid ? Queued::Kind::kRapid : Queued::Kind::kFeed;
  q.end = end;
  q.du = du;
  q.dv = dv;
  q.value = speed;
  queue_.push_back(q);
}

// `sweep` is how far the arc turned when queued, the limit once its end is shifted; 0 switches
// that check off.
void CutterCompensation::QueueArc(const PlanePoint& end, double cu, double cv, int64_t turn, double sweep,
                                  double speed) {
  Queued q;
  q.kind = Queued::Kind::kArc;
  q.end = end;
  q.cu = cu;
  q.cv = cv;
  q.turn = turn;
  q.sweep = sweep;
  q.value = speed;
  queue_.push_back(q);
}

// A dwell is queued to keep its place among the waiting moves. False means that it was not taken
// and the caller still has to run it.
bool CutterCompensation::QueueDwell(double seconds) {
  // Beyond the bound a dwell runs at once: its time counts the same.
  if (queue_.empty() || queue_.size() >= kMostWaiting) return false;
  Queued q;
  q.kind = Queued::Kind::kDwell;
  q.value = seconds;
  queue_.push_back(q);
  return true;
}

// Sends the queue in order and leaves it empty, also when the sink asks to stop; the moves after a
// stop are dropped.
CompensationResult CutterCompensation::Send() {
  startKnown_ = false;
  // Each move goes on from the end of the one before, as the sink has it.
  for (size_t i = 0; i < queue_.size(); ++i) {
    const Queued q = queue_[i];
    if (q.kind == Queued::Kind::kDwell) {
      sink_.Dwell(q.value);
      continue;
    }
    const PlanePoint from = ToPlane(sent_);
    if (q.kind != Queued::Kind::kArc) {
      const Point3 to = FromPlane(q.end);
      if (to == sent_) continue;
      // Set before the sink is called, so after a stop sent_ is still the point last handed over.
      sent_ = to;
      const bool stop = q.kind == Queued::Kind::kRapid ? sink_.RapidMove(to, q.value) : sink_.Move(to, q.value);
      if (stop) {
        queue_.clear();
        return CompensationResult::kStopped;
      }
      continue;
    }
    // Built only now, from the point last sent, because the end may have shifted since the arc was
    // queued. That is why the radii and the sweep are worked out again.
    Arc arc;
    arc.start = from;
    arc.end = q.end;
    arc.cu = q.cu;
    arc.cv = q.cv;
    arc.r0 = std::hypot(from.u - q.cu, from.v - q.cv);
    arc.r1 = std::hypot(q.end.u - q.cu, q.end.v - q.cv);
    arc.startAngle = std::atan2(from.v - q.cv, from.u - q.cu);
    arc.sweep = Sweep(from.u, from.v, q.cu, q.cv, q.turn, q.end.u, q.end.v);
    const int64_t n = ChordCount(arc, settings_.chordDeviation);
    // Timed by the arc's length, as arcs without compensation are: each chord an even share.
    const double length = std::hypot(std::fabs(arc.sweep) * (arc.r0 + arc.r1) / 2.0, arc.end.w - arc.start.w);
    // With a sweep of pi, radii of 10 and no change in w the length is 31.416, so each of 10
    // chords is timed as 3.1416.
    const double share = length / static_cast<double>(n);
    for (int64_t k = 1; k <= n; ++k) {
      const Point3 to = FromPlane(ChordPoint(arc, k, n));
      if (to == sent_) continue;
      sent_ = to;
      if (sink_.ArcChord(to, q.value, share)) {
        queue_.clear();
        return CompensationResult::kStopped;
      }
    }
  }
  queue_.clear();
  return CompensationResult::kDone;
}

// Shifts the end of the waiting moves to the corner (u, v) and sends them. Plunges queued behind a
// move share its place in the plane, so they shift with it and keep their own w. A failed check
// returns before anything is sent. An empty queue returns at once and leaves the start as it was.
CompensationResult CutterCompensation::MoveEndAndSend(double u, double v, double unit, std::string& error) {
  if (queue_.empty()) return CompensationResult::kDone;
  const bool inches = unit != 1.0;
  for (Queued& q : queue_) {
    switch (q.kind) {
      case Queued::Kind::kArc: {
        // The new end has to lie on the same circle about the centre. With a unit of 1, radii of
        // 5.00 and 5.02 fail, as they differ by more than 0.01.
        const double r1 = std::hypot(q.end.u - q.cu, q.end.v - q.cv);
        const double r2 = std::hypot(u - q.cu, v - q.cv);
        const double sweep = Sweep(startU_, startV_, q.cu, q.cv, q.turn, u, v);
        if (std::fabs(r1 - r2) > 0.01 * unit) {
          char text[160];
          std::snprintf(text, sizeof text,
                        "cutter compensation has made an arc whose radii do not match (r1 %f r2 %f): this is a bug",
                        r1 / unit, r2 / unit);
          error = text;
          return CompensationResult::kFailed;
        }
        // The moved end must not take the arc further round than it went (with the
        // controller's allowance, which it gives in length units but compares with radians).
        if (q.sweep != 0.0 && startKnown_ && std::fabs(sweep) > std::fabs(q.sweep) + (inches ? 0.001 : 0.0254)) {
          return Fail(error, "arc move in concave corner cannot be reached by the tool without gouging");
        }
        break;
      }
      // With direction (10, 0) and start (0, 0), an end at (-1, 0) gives the product -10 and
      // fails. Moves queued with direction (0, 0) give 0 and pass.
      case Queued::Kind::kFeed:
      case Queued::Kind::kRapid:
        // Shortened past its start, the move would run backwards: the tool would gouge.
        if (startKnown_ && q.du * (u - startU_) + q.dv * (v - startV_) < 0.0) {
          return Fail(error, q.kind == Queued::Kind::kRapid
                                 ? "straight traverse in concave corner cannot be reached by the tool without gouging"
                                 : "straight feed in concave corner cannot be reached by the tool without gouging");
        }
        break;
      // A dwell has no end to shift; `continue` goes to the next queued item and skips the
      // assignments below.
      case Queued::Kind::kDwell:
        continue;
    }
    q.end.u = u;
    q.end.v = v;
  }
  const CompensationResult sent = Send();
  // Must follow Send, which has just made the start unknown; the next move begins at this corner.
  SetStart(u, v);
  return sent;
}

// If no move has been made under compensation yet, only the state changes. When sending fails or
// is stopped, it returns before compensation is switched off.
CompensationResult CutterCompensation::TurnOff(const Point3& tool, double unit, bool& movedBack, std::string& error) {
  movedBack = false;
  if (offsetting() && !entering_) {
    const PlanePoint c = ToPlane(tool);
    // There is no next corner to fit, so the waiting moves end where the tool already is.
    if (CompensationResult r = MoveEndAndSend(c.u, c.v, unit, error); r != CompensationResult::kDone) return r;
    // The queue is empty by now; this call makes the start unknown again after MoveEndAndSend has
    // set it.
    if (CompensationResult r = Send(); r != CompensationResult::kDone) return r;
    movedBack = true;
    arcRefused_ = true;
  }
  side_ = Side::kOff;
  entering_ = true;
  return CompensationResult::kDone;
}

// Ends the waiting moves at the tool's place, as TurnOff does, but compensation goes on unless
// `ends` is set. With `ends` it is switched off even when sending failed.
CompensationResult CutterCompensation::Flush(const Point3& tool, double unit, bool ends, std::string& error) {
  const PlanePoint c = ToPlane(tool);
  CompensationResult r = MoveEndAndSend(c.u, c.v, unit, error);
  if (r == CompensationResult::kDone) r = Send();
  if (ends) {
    side_ = Side::kOff;
    entering_ = true;
  }
  return r;
}

// On failure `tool` and programmed_ keep their values. After a stop both still go forward, as the
// new end was worked out before anything was sent.
CompensationResult CutterCompensation::Straight(const Point3& target, bool rapid, double speed, double unit,
                                                Point3& tool, std::string& error) {
  const PlanePoint c = ToPlane(tool);
  const PlanePoint p = ToPlane(target);
  PlanePoint end;
  const CompensationResult r =
      entering_ ? StraightEntry(c, p, rapid, speed, end, error) : StraightFollow(c, p, rapid, speed, unit, end, error);
  if (r == CompensationResult::kFailed) return r;
  tool = FromPlane(end);
  programmed_ = target;
  return r;
}

CompensationResult CutterCompensation::StraightEntry(const PlanePoint& c, const PlanePoint& p, bool rapid, double speed,
                                                     PlanePoint& end, std::string& error) {
  // The move has to be longer than the radius, because on its way it must also swing out sideways
  // by that much.
  if (std::hypot(p.u - c.u, p.v - c.v) <= radius_) {
    return Fail(error, "length of cutter compensation entry move is not greater than the tool radius");
  }
  // Square to the way from tool to target, on the tool's side. From (0, 0) to (10, 0) with radius
  // 2 on the left, alpha is 90 degrees and the move ends at (10, 2).
  const double alpha = std::atan2(p.v - c.v, p.u - c.u) + (leftSide() ? kHalfPi : -kHalfPi);
  end = {p.u + radius_ * std::cos(alpha), p.v + radius_ * std::sin(alpha), p.w};
  SetStart(c.u, c.v);
  // The entry keeps the direction of its offset, not of its way: it is long enough never to
  // be shortened past its start.
  QueueStraight(rapid, std::cos(alpha), std::sin(alpha), end, speed);
  // From here on the follow methods apply, which expect the tool to stand one radius beside
  // programmed_.
  entering_ = false;
  return CompensationResult::kDone;
}

CompensationResult CutterCompensation::StraightFollow(const PlanePoint& c, const PlanePoint& p, bool rapid,
                                                      double speed, double unit, PlanePoint& end, std::string& error) {
  const PlanePoint op = ToPlane(programmed_);
  if (p.u == op.u && p.v == op.v) {
    // Along the plane's normal only: it waits behind the move before and shares its corner.
    end = {c.u, c.v, p.w};
    // Only moves in the plane send the queue on: a loop of plunges alone would hold every one.
    if (queue_.size() >= kMostWaiting) {
      return Fail(error,
                  "more than 1000000 moves along the tool's axis in a row under cutter compensation: "
                  "the moves waiting for the next move in the plane would not fit in memory");
    }
    QueueStraight(rapid, 0.0, 0.0, end, speed);
    return CompensationResult::kDone;
  }
  const bool left = leftSide();
  // theta: from the programmed point to the tool, across the last move; alpha: the new move.
  double theta = std::atan2(c.v - op.v, c.u - op.u);
  double alpha = std::atan2(p.v - op.v, p.u - op.u);
  // beta measures the corner, from -90 to just under 270 degrees. On the left after a move along
  // +u, theta is 90: straight on gives 0, a right turn of 90 gives 90, a left turn of 90 gives -90
  // and one of 135 gives 225. gamma turns a move's direction to the tool's side.
  double beta, gamma;
  if (left) {
    if (theta < alpha) theta += kTwoPi;
    beta = theta - alpha - kHalfPi;
    gamma = kHalfPi;
  } else {
    if (alpha < theta) alpha += kTwoPi;
    beta = alpha - theta - kHalfPi;
    gamma = -kHalfPi;
  }
  end = {p.u + radius_ * std::cos(alpha + gamma), p.v + radius_ * std::sin(alpha + gamma), p.w};
  // Where the new move's offset line begins, beside the corner. For corner (10, 0), direction -v
  // and radius 2 on the left it is (12, 0), which a clockwise arc reaches from (10, 2).
  double midU = op.u + radius_ * std::cos(alpha + gamma);
  double midV = op.v + radius_ * std::sin(alpha + gamma);

  // From 0 to 180 degrees the tool is on the outer side of the corner. Beyond that, by more than
  // about 2.9 degrees, the offset paths cross and the last move has to be cut short.
  bool concave = beta < -kCornerTolerance || beta > kPi + kCornerTolerance;
  // Turning back over the round top of an arc the tool ran outside of: it stays on the outer side.
  if (!concave && beta > kPi - kCornerTolerance && FrontIsArc() &&
      ((!left && queue_.front().turn > 0) || (left && queue_.front().turn < 0))) {
    concave = true;
  }

  if (!concave && beta > kCornerTolerance) {
    // Convex corner: round it about the programmed point (a rapid cuts straight across).
    if (CompensationResult r = MoveEndAndSend(c.u, c.v, unit, error); r != CompensationResult::kDone) return r;
    // Corner pieces carry no direction or sweep to check, since nothing shortens them.
    if (rapid) {
      QueueStraight(true, 0.0, 0.0, {midU, midV, c.w}, settings_.rapidSpeed);
    } else {
      QueueArc({midU, midV, c.w}, op.u, op.v, left ? -1 : 1, 0.0, speed);
    }
    // The corner piece has both its ends fixed, so it goes out at once; only the new move is left
    // to wait.
    if (CompensationResult r = Send(); r != CompensationResult::kDone) return r;
    SetStart(midU, midV);
  } else if (concave) {
    if (!FrontIsArc()) {
      // Line after line: back along the last move to where the tool touches both.
      const double halfCorner = (beta + kPi) / 2.0;
      // A zero angle would make the tangent below zero and the division meaningless.
      if (halfCorner == 0.0) return Fail(error, "zero degree inside corner is invalid for cutter compensation");
      // A left turn of 90 degrees has beta -90 and half the corner 45, so the retreat equals the
      // radius. With radius 2 and the tool at (10, 2) the last move now ends at (8, 2), 2 away
      // from both lines.
      const double retreat = radius_ / std::tan(halfCorner);
      midU = c.u + retreat * std::cos(theta + gamma);
      midV = c.v + retreat * std::sin(theta + gamma);
    } else {
      // Line after arc (the queued arc is the compensated one): where the offset line meets it.
      const Queued& prev = queue_.front();
      // The queued arc is the offset one. Its programmed radius is won back below by adding the
      // tool radius if the tool ran inside, or taking it off if outside.
      const double oldRadius = std::hypot(prev.cv - prev.end.v, prev.cu - prev.end.u);
      const double base = std::atan2(p.v - op.v, p.u - op.u);
      const double normal = prev.turn > 0 ? base + kHalfPi : base - kHalfPi;
      const double phi = std::atan2(prev.cv - op.v, prev.cu - op.u);
      const bool inside = InsideArc(left, prev.turn);
      const double programmedRadius = inside ? oldRadius + radius_ : oldRadius - radius_;
      // The distance of the arc's centre from the programmed line, signed along `normal`.
      const double d = programmedRadius * std::cos(normal - phi);
      // The cosine that places the crossing. Take an arc of radius 5 about (0, 0),
      // counter-clockwise to (5, 0), with tool radius 1 on the left, then a line towards (0, 0):
      // oldRadius is 4, d is 0, l is -0.25 and the corner comes to (3.873, -1).
      const double l = (inside ? d - radius_ : d + radius_) / oldRadius;
      // Outside -1 to 1 the offset line misses the offset circle, and acos would have no result.
      if (l > 1.0 || l < -1.0) {
        return Fail(error, "arc to straight motion makes a corner the compensated tool can't fit in without gouging");
      }
      // The line cuts the circle at two points; the sign given to the angle picks one of them.
      const bool backwards = inside == (prev.turn > 0);
      const double angle = (backwards ? -std::acos(l) : std::acos(l)) + normal + kPi;
      midU = prev.cu + oldRadius * std::cos(angle);
      midV = prev.cv + oldRadius * std::sin(angle);
    }
    if (CompensationResult r = MoveEndAndSend(midU, midV, unit, error); r != CompensationResult::kDone) return r;
  } else {
    // Straight on, or off an arc along its tangent.
    if (CompensationResult r = Send(); r != CompensationResult::kDone) return r;
    SetStart(c.u, c.v);
  }
  // The programmed direction is stored because the next corner may shorten the offset move but
  // must not turn it round.
  QueueStraight(rapid, p.u - op.u, p.v - op.v, end, speed);
  return CompensationResult::kDone;
}

CompensationResult CutterCompensation::ArcMove(const Arc& arc, int64_t turn, double speed, double unit, Point3& tool,
                                               std::string& error) {
  const PlanePoint c = ToPlane(tool);
  PlanePoint end;
  const CompensationResult r =
      entering_ ? ArcEntry(c, arc, turn, speed, unit, end, error) : ArcFollow(c, arc, turn, speed, unit, end, error);
  if (r == CompensationResult::kFailed) return r;
  tool = FromPlane(end);
  // The programmed end takes u and v from the arc; its w is already right in `tool`, as the offset
  // does not touch that axis.
  Point3 target = tool;
  Axis(target, u_) = arc.end.u;
  Axis(target, v_) = arc.end.v;
  programmed_ = target;
  return r;
}

CompensationResult CutterCompensation::ArcEntry(const PlanePoint& c, const Arc& arc, int64_t turn, double speed,
                                                double unit, PlanePoint& end, std::string& error) {
  // The arc was made from the tool to the programmed end; the tool ends beside that end and
  // runs on an arc through both, tangent to the programmed one there.
  const bool inside = InsideArc(leftSide(), turn);
  // gamma points from the arc's end to the tool: towards the centre on the inside, away from it on
  // the outside.
  const double gamma =
      inside ? std::atan2(arc.cv - arc.end.v, arc.cu - arc.end.u) : std::atan2(arc.end.v - arc.cv, arc.end.u - arc.cu);
  entering_ = false;
  end = {arc.end.u + radius_ * std::cos(gamma), arc.end.v + radius_ * std::sin(gamma), arc.end.w};
  // The new centre lies on the line through `end` and the programmed centre, equally far from `c`
  // and `end`, so half the chord over the cosine of the angle at `end` is the radius. With centre
  // (0, 0), arc end (5, 0), tool at (0, -5) and radius 1 inside, `end` is (4, 0) and the new
  // centre (-1.125, 0), with radius 5.125.
  const double half = std::hypot(c.v - end.v, c.u - end.u) / 2.0;
  const double towardCentre = std::atan2(arc.cv - end.v, arc.cu - end.u);
  const double corner = std::atan2(c.v - end.v, c.u - end.u) - towardCentre;
  // Here the chord stands square to the line of centres, and no point on that line is equally far
  // from both ends.
  if (std::fabs(std::cos(corner)) < kEqualTolerance) {
    return Fail(error, "tool radius not less than arc radius with comp");
  }
  const double toCentre = half / std::cos(corner);
  const double cu = end.u + toCentre * std::cos(towardCentre);
  const double cv = end.v + toCentre * std::sin(towardCentre);
  // Checks the construction: start and end must be equally far from the new centre, within the
  // tolerance for the program's units.
  const double spiral = ArcTolerancesFor(unit != 1.0).spiralAbsolute;
  if (std::fabs(std::hypot(cu - end.u, cv - end.v) - std::hypot(cu - c.u, cv - c.v)) > spiral) {
    return Fail(error, "the compensated entry arc does not close: this is a bug in tool radius compensation");
  }
  QueueArc(end, cu, cv, turn, Sweep(c.u, c.v, cu, cv, turn, end.u, end.v), speed);
  return CompensationResult::kDone;
}

CompensationResult CutterCompensation::ArcFollow(const PlanePoint& c, const Arc& arc, int64_t turn, double speed,
                                                 double unit, PlanePoint& end, std::string& error) {
  const PlanePoint op = ToPlane(programmed_);
  const bool left = leftSide();
  const bool counterClockwise = turn > 0;
  const double arcRadius = std::hypot(arc.cu - arc.end.u, arc.cv - arc.end.v);
  double theta = std::atan2(c.v - op.v, c.u - op.u);
  // Turned from the offset back to the direction of the last move: a tool at (10, 2) beside point
  // (10, 0) on the left gives 90 - 90 = 0 degrees.
  theta = left ? theta - kHalfPi : theta + kHalfPi;
  double delta = std::atan2(arc.cv - op.v, arc.cu - op.u);
  // The direction in which the arc sets out, square to the line to its centre. It has to be taken
  // before delta is turned round below.
  const double alpha = counterClockwise ? delta - kHalfPi : delta + kHalfPi;
  double beta = left ? theta - alpha : alpha - theta;
  // beta means the same as in StraightFollow, but a difference of two angles can be a whole turn
  // off: 300 degrees becomes -60, and -200 becomes 160.
  if (beta > 1.5 * kPi) {
    beta -= kTwoPi;
  } else if (beta < -kHalfPi) {
    beta += kTwoPi;
  }
  const bool inside = InsideArc(left, turn);
  double gamma;
  if (inside) {
    gamma = std::atan2(arc.cv - arc.end.v, arc.cu - arc.end.u);
    // Inside the arc the tool's own path has the radius arcRadius - radius_, which must stay above
    // zero.
    if (arcRadius <= radius_) return Fail(error, "tool radius not less than arc radius with comp");
  } else {
    gamma = std::atan2(arc.end.v - arc.cv, arc.end.u - arc.cu);
    // delta now points from the corner to the tool's side of the arc, as the convex case below
    // needs it.
    delta += kPi;
  }
  end = {arc.end.u + radius_ * std::cos(gamma), arc.end.v + radius_ * std::sin(gamma), arc.end.w};
  // Measured between the programmed points; MoveEndAndSend later refuses the offset arc if it
  // turns further than this plus a small allowance.
  const double programmedSweep = Sweep(op.u, op.v, arc.cu, arc.cv, turn, arc.end.u, arc.end.v);

  const bool concave = beta < -kCornerTolerance || beta > kPi + kCornerTolerance ||
                       // over the tangent top of an "m" or "h": the tool stays outside
                       (std::fabs(beta - kPi) < kCornerTolerance && !inside);
  if (concave) {
    double midU, midV;
    if (!FrontIsArc()) {
      // Arc after line: where the offset arc meets the offset line.
      const double across = arcRadius * std::sin(beta - kHalfPi);
      const double fromCentre = inside ? arcRadius - radius_ : arcRadius + radius_;
      // The sine that places the crossing. After a line along +u to (10, 0) with radius 2 on the
      // left, take an arc of radius 5 about (5, 0), counter-clockwise: `across` is 0, fromCentre
      // is 3, l is 0.667 and the corner comes to (7.236, 2).
      const double l = (inside ? across + radius_ : across - radius_) / fromCentre;
      if (l > 1.0 || l < -1.0) {
        return Fail(error, "arc move in concave corner cannot be reached by the tool without gouging");
      }
      double angle;
      if (inside) {
        angle = counterClockwise ? theta + std::asin(l) : theta - std::asin(l);
      } else {
        angle = counterClockwise ? theta + kPi - std::asin(l) : theta + kPi + std::asin(l);
      }
      midU = arc.cu + fromCentre * std::cos(angle);
      midV = arc.cv + fromCentre * std::sin(angle);
    } else {
      // Arc after arc: where the two offset circles cross.
      const Queued& prev = queue_.front();
      const double oldRadius = std::hypot(prev.cv - prev.end.v, prev.cu - prev.end.u);
      const double newRadius = inside ? arcRadius - radius_ : arcRadius + radius_;
      const double centres = std::hypot(prev.cv - arc.cv, prev.cu - arc.cu);
      // Both values are divisors below, so neither may be zero.
      if (oldRadius == 0.0 || centres == 0.0) {
        return Fail(error, "arc to arc motion is invalid because the arcs have the same center");
      }
      // The law of cosines at the old centre. With radii 3 and 4 and centres 5 apart it gives 18 /
      // 30 = 0.6, so the crossing lies 1.8 along the line of centres and 2.4 to one side.
      const double a =
          (oldRadius * oldRadius + centres * centres - newRadius * newRadius) / (2.0 * oldRadius * centres);
      // Outside -1 to 1 the circles do not meet: they are too far apart, or one lies within the
      // other.
      if (a > 1.0 || a < -1.0) {
        return Fail(error, "arc to arc motion makes a corner the compensated tool can't fit in without gouging");
      }
      const double pullback = std::acos(a);
      const double direction = std::atan2(arc.cv - prev.cv, arc.cu - prev.cu);
      // The two crossings mirror each other across the line of centres; the tool's side on the old
      // arc and the new arc's turn pick one.
      const bool plus = InsideArc(left, prev.turn) == counterClockwise;
      const double angle = plus ? direction + pullback : direction - pullback;
      midU = prev.cu + oldRadius * std::cos(angle);
      midV = prev.cv + oldRadius * std::sin(angle);
    }
    if (CompensationResult r = MoveEndAndSend(midU, midV, unit, error); r != CompensationResult::kDone) return r;
    QueueArc(end, arc.cu, arc.cv, turn, programmedSweep, speed);
  } else if (beta > kCornerTolerance) {
    // Convex corner: round it about the programmed point first.
    const double midU = op.u + radius_ * std::cos(delta);
    const double midV = op.v + radius_ * std::sin(delta);
    // Nothing is cut short at a convex corner, so the waiting moves go out with the ends they
    // have, and the rounding arc starts from there.
    if (CompensationResult r = Send(); r != CompensationResult::kDone) return r;
    QueueArc({midU, midV, c.w}, op.u, op.v, left ? -1 : 1, 0.0, speed);
    if (CompensationResult r = Send(); r != CompensationResult::kDone) return r;
    SetStart(midU, midV);
    QueueArc(end, arc.cu, arc.cv, turn, programmedSweep, speed);
  } else {
    // The two paths run on almost in line, so no corner piece is needed and the arc starts where
    // the tool is.
    if (CompensationResult r = Send(); r != CompensationResult::kDone) return r;
    SetStart(c.u, c.v);
    QueueArc(end, arc.cu, arc.cv, turn, programmedSweep, speed);
  }
  return CompensationResult::kDone;
}

}  // namespace kelvora::gcode

namespace kelvora::gcode {

// Reports the first rule the block breaks and changes nothing but `error`. A code of zero or more
// from `codes` means that the block holds one of that group.
bool CheckCompensationLocks(const Block& block, const BlockCodes& codes, const ModalState& modal, Motion motion,
                            bool runsMotion, std::string& error) {
  auto fail = [&error](const char* message) {
    error = message;
    return false;
  };
  if (codes.G(GGroup::kToolLength) >= 0) return fail("cannot change tool offset with cutter radius compensation on");
  if (codes.G(GGroup::kCoordinateSystem) >= 0) {
    return fail("cannot change coordinate systems with cutter radius compensation on");
  }
  if (codes.G(GGroup::kPathControl) >= 0) return fail("cannot change control mode with cutter radius compensation on");
  if (codes.G(GGroup::kRetract) >= 0) return fail("cannot change retract mode with cutter radius compensation on");
  // G codes are held as ten times their value, so 280 is G28 and 921 is G92.1; the M codes further
  // down are held as they are.
  switch (codes.G(GGroup::kNonModal)) {
    case 100: {
      // A missing word becomes -1, so a G10 without L matches neither 2 nor 20 and passes.
      const double p = block.Has('P') ? std::round(block.Value('P')) : -1.0;
      const double l = block.Has('L') ? std::round(block.Value('L')) : -1.0;
      // Setting a coordinate system is refused for P0 and for the active one; with system 1
      // active, G10 L2 P3 passes.
      if ((l == 2.0 || l == 20.0) && (p == 0.0 || p == modal.coordinateSystem)) {
        return fail("cannot change the active coordinate system with cutter radius compensation on");
      }
      break;
    }
    case 280:
    case 300:
      return fail("cannot use g28 or g30 with cutter radius comp");
    case 281:
    case 301:
      return fail("cannot set reference point with cutter compensation in effect");
    case 520:
    case 920:
    case 921:
    case 922:
    case 923:
      return fail("cannot change axis offsets with cutter radius comp");
    default:
      break;
  }
  // The motion matters only if this block runs it; a cycle that is merely in force does not stop
  // the block.
  if (runsMotion && IsDrillingCycle(motion)) return fail("cannot use canned cycles with cutter compensation on");
  if (runsMotion &&
      (motion == Motion::kCubicSpline || motion == Motion::kQuadraticSpline || motion == Motion::kNurbs)) {
    return fail("cannot convert spline with cutter radius compensation");
  }
  switch (codes.M(MGroup::kOutput)) {
    case 62:
      return fail("cannot set motion output with cutter radius compensation on");
    case 63:
      return fail("cannot set motion digital output with cutter radius compensation on");
    case 64:
    case 65:
      return fail("cannot set auxiliary digital output with cutter radius compensation on");
    default:
      break;
  }
  // Any code of this group is refused; the test below only chooses the message. M49 and M51 P0
  // count as disabling, M51 alone as enabling.
  const int32_t m = codes.M(MGroup::kOverride);
  if (m >= 0) {
    const bool disables = m == 49 || (m >= 50 && block.Has('P') && block.Value('P') == 0.0);
    return fail(disables ? "cannot disable overrides with cutter radius compensation on"
                         : "cannot enable overrides with cutter radius compensation on");
  }
  return true;
}

}  // namespace kelvora::gcode

#include "sim/gcode/gcode_drilling_cycles.h"

#include <algorithm>

namespace kelvora::gcode {
namespace {

// Follows the tool through the cycle's moves; a stop ends the cycle at once.
class Path {
 public:
  Path(Point3& position, CycleMoves& moves) : position_(position), moves_(moves) {}

  bool RapidTo(double x, double y, double z) { return Go({x, y, z}, true); }
  bool FeedTo(double z) { return Go({position_.x, position_.y, z}, false); }
  bool RapidOver(double x, double y) { return Go({x, y, position_.z}, true); }
  bool RapidToLevel(double z) { return Go({position_.x, position_.y, z}, true); }
  void Dwell(double seconds) {
    if (seconds > 0.0) moves_.Dwell(seconds);
  }

 private:
  bool Go(const Point3& to, bool rapid) {
    if (to == position_) return false;
    position_ = to;
    return rapid ? moves_.Rapid(to) : moves_.Feed(to);
  }

  Point3& position_;
  CycleMoves& moves_;
};

// Pecks down to the bottom from R: each peck Q deeper (the depths counted down from R as the
// controller counts them), G83 back up to R after each and down again to just above the depth
// reached, G73 only lifting a little to break the chip; the last feed to the bottom itself.
bool Peck(const DrillHole& hole, Path& path) {
  for (double depth = hole.r - hole.peck; depth > hole.bottom; depth -= hole.peck) {
    if (path.FeedTo(depth)) return true;
    if (hole.cycle == Motion::kPeckDrill && path.RapidToLevel(hole.r)) return true;
    if (path.RapidToLevel(depth + hole.backOff)) return true;
    // A peck too small to change the depth (the caller bounds the number of pecks, so this
    // only guards against rounding) goes on to the bottom.
    if (!(depth - hole.peck < depth)) break;
  }
  return path.FeedTo(hole.bottom);
}

}  // namespace

bool DrillOneHole(const DrillHole& hole, bool firstOfBlock, Point3& position, CycleMoves& moves) {
  Path path(position, moves);
  // A series that began below the R level first rises to it (a tool left at the bottom by G88
  // does not: it goes over to the next hole at the clearance level directly).
  if (firstOfBlock && hole.initialLevel < hole.r && path.RapidToLevel(hole.r)) return true;
  if (firstOfBlock && position.z > hole.r) {
    // Over at the level the tool is at, then down to R.
    if (path.RapidTo(hole.x, hole.y, position.z)) return true;
  } else {
    // The tool stands at the clearance level or at R: straight to the hole at the clearance
    // level (a slant when G98 follows G99), then down to R.
    if (path.RapidTo(hole.x, hole.y, hole.clearance)) return true;
  }
  if (path.RapidToLevel(hole.r)) return true;
  switch (hole.cycle) {
    case Motion::kPeckDrill:
    case Motion::kChipBreak:
      if (Peck(hole, path)) return true;
      break;
    case Motion::kBore:
      // Out at feed to R, then up to the clearance level.
      if (path.FeedTo(hole.bottom)) return true;
      if (path.FeedTo(hole.r)) return true;
      break;
    case Motion::kBoreDwell:
    case Motion::kTap:
    case Motion::kLeftTap:
      // Out at feed all the way to the clearance level (a tap with the spindle reversed).
      if (path.FeedTo(hole.bottom)) return true;
      path.Dwell(hole.dwell);
      return path.FeedTo(hole.clearance);
    case Motion::kBoreManual:
      // The spindle stops at the bottom and the operator takes the tool out: it stays there.
      if (path.FeedTo(hole.bottom)) return true;
      path.Dwell(hole.dwell);
      return false;
    case Motion::kBackBore:
      // Down through the hole off centre with the spindle stopped, over to the centre, the bore
      // upwards and back, and out the way it came.
      if (path.RapidOver(hole.offsetX, hole.offsetY)) return true;
      if (path.RapidToLevel(hole.bottom)) return true;
      if (path.RapidOver(hole.x, hole.y)) return true;
      if (path.FeedTo(hole.middle)) return true;
      if (path.FeedTo(hole.bottom)) return true;
      if (path.RapidOver(hole.offsetX, hole.offsetY)) return true;
      if (path.RapidToLevel(hole.clearance)) return true;
      return path.RapidOver(hole.x, hole.y);
    case Motion::kBoreSpindleStop:
      if (path.FeedTo(hole.bottom)) return true;
      path.Dwell(hole.dwell);
      break;
    default:
      if (path.FeedTo(hole.bottom)) return true;
      if (hole.cycle == Motion::kDrillDwell) path.Dwell(hole.dwell);
      break;
  }
  return path.RapidToLevel(hole.clearance);
}

}  // namespace kelvora::gcode

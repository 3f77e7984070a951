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

// Pecks down to the bottom: after each peck G83 goes back up to R and rapids down again to
// just above the depth reached, G73 only lifts a little to break the chip.
bool Peck(const DrillHole& hole, Path& path) {
  double depth = hole.r;
  for (;;) {
    // A peck too small to change the depth at all (a Q of 1e-20) goes straight to the bottom.
    double next = depth - hole.peck;
    if (!(next < depth) || next < hole.bottom) next = hole.bottom;
    if (path.FeedTo(next)) return true;
    depth = next;
    if (depth <= hole.bottom) return false;
    if (hole.cycle == Motion::kPeckDrill) {
      if (path.RapidToLevel(hole.r)) return true;
      if (path.RapidToLevel(std::min(depth + hole.backOff, hole.r))) return true;
    } else {
      if (path.RapidToLevel(std::min(depth + hole.backOff, hole.r))) return true;
    }
  }
}

}  // namespace

bool DrillOneHole(const DrillHole& hole, Point3& position, CycleMoves& moves) {
  Path path(position, moves);
  // From below the R level the tool first rises to it, then moves over.
  if (position.z < hole.r && path.RapidToLevel(hole.r)) return true;
  if (path.RapidTo(hole.x, hole.y, position.z)) return true;
  if (path.RapidToLevel(hole.r)) return true;
  switch (hole.cycle) {
    case Motion::kPeckDrill:
    case Motion::kChipBreak:
      if (Peck(hole, path)) return true;
      break;
    case Motion::kBore:
    case Motion::kBoreDwell:
      if (path.FeedTo(hole.bottom)) return true;
      if (hole.cycle == Motion::kBoreDwell) path.Dwell(hole.dwell);
      // Out at feed to R, then up to the clearance level.
      if (path.FeedTo(hole.r)) return true;
      break;
    default:
      if (path.FeedTo(hole.bottom)) return true;
      if (hole.cycle == Motion::kDrillDwell) path.Dwell(hole.dwell);
      break;
  }
  return path.RapidToLevel(hole.clearance);
}

}  // namespace kelvora::gcode

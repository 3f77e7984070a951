#pragma once
// The drilling cycles G73, G74, G81 to G89 in the XY plane: for one hole, the
// rapid and feed moves between the clearance level, the R level and the bottom. Levels and
// positions are machine millimetres.

#include <cstdint>

#include "sim/gcode/gcode_modal_state.h"

namespace kelvora::gcode {

struct Point3 {
  double x = 0.0, y = 0.0, z = 0.0;
  bool operator==(const Point3&) const = default;
};

// Where the cycle's moves go.
class CycleMoves {
 public:
  virtual ~CycleMoves() = default;
  // A straight move at rapid (or feed) speed to `to`; true stops the run.
  virtual bool Rapid(const Point3& to) = 0;
  virtual bool Feed(const Point3& to) = 0;
  virtual void Dwell(double seconds) = 0;
};

struct DrillHole {
  Motion cycle = Motion::kDrill;
  double x = 0.0, y = 0.0;    // the hole
  double clearance = 0.0;     // level the tool returns to after the hole (G98: the level before the cycle)
  double initialLevel = 0.0;  // the tool's level when the series began
  double r = 0.0;             // level the feed starts from
  double bottom = 0.0;
  double peck = 0.0;                    // G73, G83: depth of each peck (Q), above 0
  double dwell = 0.0;                   // G82, G89: seconds at the bottom (P)
  double backOff = 0.0;                 // G73: lift between pecks; G83: the stop short of the last depth
  double offsetX = 0.0, offsetY = 0.0;  // G87: where the tool passes through the hole
  double middle = 0.0;                  // G87: the top of the back bore
};

// One hole from `position` (which follows the tool), as the controller drills it: up to R
// first when the series began below it; for the first hole of a block from above R over at the current level, otherwise
// over at the clearance level; down to R, the cycle's cut, and back to the clearance level.
// True when the run was stopped.
bool DrillOneHole(const DrillHole& hole, bool firstOfBlock, Point3& position, CycleMoves& moves);

}  // namespace kelvora::gcode

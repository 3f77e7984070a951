#pragma once
// The modal state of a standard G-code program and the G and M codes this reader knows: which
// modal group each belongs to, which are read without effect on the simulation (spindle,
// coolant, path control, tool length offsets) and which it refuses because their motion is not
// simulated (threading, probing, lathe modes). A line may name at most
// one code of each group.

#include <cstdint>
#include <string>

#include "sim/gcode/gcode_block.h"

namespace kelvora::gcode {

enum class Motion : uint8_t {
  kNone,  // G80: no motion mode
  kRapid,
  kFeed,
  kArcClockwise,
  kArcCounterClockwise,
  kCubicSpline,      // G5
  kQuadraticSpline,  // G5.1
  kNurbs,            // G5.2: each block adds a control point; G5.3 cuts the curve
  kProbe,            // G38.2 to G38.5: a feed towards the point; no probe trips in a simulation
  kSpindleSync,      // G33: a straight feed of K per spindle turn
  kRigidTap,         // G33.1: in at K per turn and back out to where it began
  kDrill,            // G81
  kDrillDwell,       // G82
  kPeckDrill,        // G83
  kChipBreak,        // G73
  kBore,             // G85: feed in, feed out
  kBoreDwell,        // G89: feed in, dwell, feed out
  kTap,              // G84: feed in, dwell, feed out (the spindle reversed)
  kLeftTap,          // G74: as G84 for a left-hand thread
  kBoreSpindleStop,  // G86: feed in, dwell, rapid out with the spindle stopped
  kBackBore,         // G87: in through the hole off centre, bore upwards, out off centre
  kBoreManual,       // G88: feed in, dwell, then the operator retracts: the tool stays down
};

enum class Plane : uint8_t { kXY, kZX, kYZ };                                // G17, G18, G19
enum class FeedMode : uint8_t { kPerMinute, kInverseTime, kPerRevolution };  // G94, G93, G95

// Values at the start of every program.
struct ModalState {
  Motion motion = Motion::kNone;
  Plane plane = Plane::kXY;
  bool extraAxesPlane = false;  // G17.1, G18.1, G19.1: the planes of U, V and W, for arcs and cycles
  bool absolute = true;         // G90 / G91
  bool arcAbsolute = false;     // G90.1 / G91.1
  FeedMode feedMode = FeedMode::kPerMinute;
  double unit = 1.0;             // millimetres per program unit: 25.4 after G20
  int32_t coordinateSystem = 1;  // 1..9 for G54, G55, G56, G57, G58, G59, G59.1, G59.2, G59.3
  bool retractToR = true;        // G99; G98 returns to the level before the cycle
  double feed = 0.0;             // F as written: units per minute (G94), 1/minutes (G93), units per turn (G95)
  double spindleSpeed = 0.0;     // S, turns per minute
  int32_t selectedTool = 0;      // T
  int32_t currentTool = 0;       // in the spindle after M6 or M61
  // Read without effect on the cut, kept for the parameters that tell them.
  int32_t spindle = 5;               // M3, M4 or M5
  bool mist = false, flood = false;  // M7, M8 (M9 both off)
  bool toolLengthOffset = false;     // G43 / G43.1 in force (G49 off)
  bool speedPerMinute = true;        // G97 (G96: constant surface speed)
  bool latheDiameter = false;        // G7: read, but X words then are refused
  bool probeQuiet = false;           // G38.3 / G38.5: a probe that does not trip is no fault
  // Values of the drilling cycles kept from block to block, as written.
  double cycleR = 0.0, cycleZ = 0.0, cycleP = 0.0, cycleQ = 0.0;
  bool hasCycleR = false, hasCycleZ = false, hasCycleQ = false;
  double cycleI = 0.0, cycleJ = 0.0, cycleK = 0.0;  // G87's offset and top of the back bore
  // The tool's level (machine mm) when a series of cycles began: G98 returns there and G91
  // measures R from there, for every block of the series, until a motion that is no cycle.
  double cycleInitialLevel = 0.0;
  bool hasCycleInitialLevel = false;
};

enum class GGroup : int8_t {
  kUnknown = -1,
  kNonModal,
  kMotion,
  kPlane,
  kDistance,
  kArcDistance,
  kFeedMode,
  kUnits,
  kCutterCompensation,
  kToolLength,
  kRetract,
  kCoordinateSystem,
  kPathControl,
  kSpindleMode,
  kLatheMode,  // G7 diameter, G8 radius: a mill's X is always a radius
  kCount,
};

enum class MGroup : int8_t {
  kUnknown = -1,
  kStop,
  kToolChange,
  kSpindle,
  kCoolant,
  kOverride,
  kOutput,
  kModalState,   // M70 save, M71 forget, M72 restore, M73 save until the subroutine returns
  kProgramCall,  // M98 calls a program O..., M99 returns from it
  kCount,
};

// The codes of one line sorted by group: the code (ten times the G number; the M number) or -1.
struct BlockCodes {
  int32_t g[static_cast<int>(GGroup::kCount)];
  int32_t m[static_cast<int>(MGroup::kCount)];
  bool mistCoolant = false;  // M7 may stand beside M8
  int32_t G(GGroup group) const { return g[static_cast<int>(group)]; }
  int32_t M(MGroup group) const { return m[static_cast<int>(group)]; }
};

// Sorts the block's codes into groups. False with a message for an unknown code, a code whose
// motion is not simulated, or two codes of one group.
bool ClassifyCodes(const Block& block, BlockCodes& codes, std::string& error);

// "G59.1" for 591, "G1" for 10.
std::string GCodeText(int32_t tenths);

// The motion mode a motion code sets (G0 ... G89).
Motion MotionOfCode(int32_t tenths);
bool IsDrillingCycle(Motion motion);

}  // namespace kelvora::gcode

#pragma once
// Where the tool of a standard G-code program goes: program coordinates (in the program's
// unit, shifted by the work offset of G54..G59.3 and by G92) become machine millimetres, and
// every motion (G0, G1, G2, G3, the drilling cycles, G28 and G30, G53) becomes straight moves
// handed to a MotionSink. Machine coordinates are the tool path's own: the block's corner on
// its top surface lies at the profile's origin. Offsets and home positions live in the
// numbered parameters, in millimetres.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/gcode/gcode_arcs.h"
#include "sim/gcode/gcode_block.h"
#include "sim/gcode/gcode_cutter_compensation.h"
#include "sim/gcode/gcode_drilling_cycles.h"
#include "sim/gcode/gcode_modal_state.h"
#include "sim/gcode/gcode_parameters.h"
#include "sim/gcode/gcode_splines.h"

namespace kelvora::gcode {

// What the interpreter's moves drive: the cutting run or the estimate.
class MotionSink {
 public:
  virtual ~MotionSink() = default;
  // A straight move of the tool tip to `to` (machine mm) at `speed` mm/s. True stops the run.
  virtual bool Move(const Point3& to, double speed) = 0;
  // The same for a rapid move (G0, the rapids of G28, G30 and the drilling cycles), which a
  // sink may want to tell apart; by default a move like any other.
  virtual bool RapidMove(const Point3& to, double speed) { return Move(to, speed); }
  // One chord of an arc, whose share of the arc's length (the helix's, mm) is `arcLength`: a
  // sink that times or measures moves counts that length rather than the chord's, which
  // falls short of the arc (a full circle of seven chords by 3.3%). By default a move.
  virtual bool ArcChord(const Point3& to, double speed, double /*arcLength*/) { return Move(to, speed); }
  virtual void Dwell(double seconds) = 0;
  // M6 or M61: tool `number` is now the cutting tool. False with a message when it cannot be.
  virtual bool ChangeTool(int32_t number, std::string& error) = 0;
  // Before each line runs: its bytes are [offset, next).
  virtual void LineStarted(int32_t offset, int32_t next) = 0;
  // Now and then between lines, moves or not: true stops the run.
  virtual bool Poll() = 0;
  // The interpreter has just added a notice to those its outcome will list.
  virtual void NoticeGiven() {}
};

struct MotionSettings {
  double rapidSpeed = 60.0;       // mm/s of G0
  double chordDeviation = 0.025;  // mm an arc's chords may stray from it
  Point3 home;                    // where the tool starts; G28 and G30 go there unless set
};

enum class MotionResult : uint8_t { kDone, kStopped, kFailed };

// How far from the tool path's origin a program may send the tool on any axis, mm: ten metres
// is beyond any small mill and well inside the whole steps a run counts (2^31 are 21 km at
// 100 steps per mm), so a far or infinite position (a 400-digit number) is a fault, not a
// move clamped somewhere kilometres away.
inline constexpr double kGcodeReach = 10000.0;

// The slowest feed a move is timed at, mm/min: below it the time of a move leaves the
// numbers the timing counts in and would come out as 0 s.
inline constexpr double kSlowestFeed = 1.0e-6;

class GcodeMotion final : private CycleMoves {
 public:
  GcodeMotion(const MotionSettings& settings, const ModalState& modal, Parameters& parameters, MotionSink& sink)
      : settings_(settings), modal_(modal), parameters_(parameters), sink_(sink) {}

  // The tool at home; the home positions of G28 and G30 set to it.
  void Reset();
  const Point3& position() const { return position_; }
  // The position in program coordinates and unit.
  double ProgramCoordinate(int32_t axis) const;
  // Work offset plus G92 offset of an axis (0 X, 1 Y, 2 Z), mm.
  double Offset(int32_t axis) const;

  CutterCompensation& compensation() { return compensation_; }
  const CutterCompensation& compensation() const { return compensation_; }
  // G40: the compensated moves waiting go to the sink; the program goes on from the
  // programmed point.
  MotionResult TurnOffCompensation(std::string& error);
  // M0, M1, M2, M30, M60 and the program's end: what waits goes to the sink (`ends`: and
  // compensation is off).
  MotionResult FlushCompensation(bool ends, std::string& error);
  // M6, M61: the controller reads the position back from the machine, which puts the
  // program where the tool is (after G40 it stays beside the last programmed point).
  void ToolChanged() { position_ = sent_; }
  // G43, G43.1, G43.2, G49: a new tool length offset (mm per axis). Nothing moves, but where the
  // tool stands is said anew in program coordinates, shifted by the change, as on the controller.
  void SetToolLengthOffset(const Point3& offset) {
    position_.x -= offset.x - toolOffset_.x;
    position_.y -= offset.y - toolOffset_.y;
    position_.z -= offset.z - toolOffset_.z;
    toolOffset_ = offset;
  }
  const Point3& toolLengthOffset() const { return toolOffset_; }
  // G4: waits behind compensated moves that wait.
  void ProgramDwell(double seconds);

  // G0 (rapid) or G1; with G53 the X, Y, Z words are machine coordinates.
  MotionResult Straight(const Block& block, bool rapid, bool machine, std::string& error);
  MotionResult ArcMove(const Block& block, bool clockwise, std::string& error);
  // G5 (cubic) or G5.1 (quadratic) in the XY plane; a G5 without I and J leaves in the
  // direction the last G5 arrived in.
  MotionResult SplineMove(const Block& block, bool cubic, std::string& error);
  // A block of G5.2: a control point (X, Y, weight P; L the order); `first`: the block begins
  // the curve, whose first control point is the tool's position. Nothing moves yet.
  bool AddNurbsPoint(const Block& block, bool first, std::string& error);
  // G38.2 to G38.5: a feed to the point, as far as a controller's preview takes it (no probe
  // trips), after which #5061..#5069 hold that point and #5070 says the probe did not trip.
  // `mustMove`: G38.2 and G38.4 refuse a probe that would not move.
  MotionResult ProbeMove(const Block& block, bool mustMove, std::string& error);
  // G33: a straight feed at K per spindle turn; G33.1 (`rigidTap`): in to the point and back
  // out to where it began, out I times as fast (I below 1 counts as 1).
  MotionResult SynchronisedMove(const Block& block, bool rigidTap, std::string& error);
  // G5.3: the curve to its last control point.
  MotionResult FinishNurbs(const Block& block, std::string& error);
  // `entering`: the block switches to this cycle from another motion mode.
  MotionResult DrillingCycle(const Block& block, Motion cycle, bool entering, ModalState& modal, std::string& error);
  // G28 (parameter kG28Home) or G30 (kG30Home): through the point of the axis words, if any,
  // to the stored position.
  MotionResult GoHome(const Block& block, int32_t homeParameter, std::string& error);
  // G28.1, G30.1.
  void StoreHome(int32_t homeParameter);
  // G10 L2 and L20.
  bool SetWorkOffsets(const Block& block, std::string& error);
  // G52: the axis offsets (those G92 also sets) become the block's values.
  void SetLocalOffsets(const Block& block);
  // G92, and G92.1 / G92.2 / G92.3 (921, 922, 923).
  bool SetAxisOffsets(const Block& block, std::string& error);
  void ChangeAxisOffsets(int32_t code);

 private:
  bool Rapid(const Point3& to) override { return MoveTo(to, settings_.rapidSpeed, true); }
  bool Feed(const Point3& to) override { return MoveTo(to, cycleFeed_); }
  void Dwell(double seconds) override { sink_.Dwell(seconds); }

  // True stops the motion: the sink asked for it, or `to` is beyond kGcodeReach (a fault
  // that Halted reports).
  bool MoveTo(const Point3& to, double speed, bool rapid = false);
  // The result of a motion that MoveTo stopped: kFailed with the message when it was out of reach.
  MotionResult Halted(std::string& error);
  // True, with the fault kept for Halted, when `to` lies beyond kGcodeReach on an axis.
  bool OutOfReach(const Point3& to);
  // An arc's chord, timed by its share of the arc's length; stops as MoveTo does.
  bool ChordTo(const Point3& to, double speed, double arcLength);
  // The target of the block's axis words (polar ones included) in the current distance mode.
  Point3 Target(const Block& block) const;
  // False with a message when the block's polar coordinates say nothing (beside X or Y, or a
  // missing angle at the origin).
  bool CheckPolar(const Block& block, std::string& error) const;
  // mm/s of a feed move of `length` mm; false with a message when no feed is in force.
  bool FeedSpeed(const Block& block, double length, double& speed, std::string& error) const;

  const MotionSettings& settings_;
  const ModalState& modal_;
  Parameters& parameters_;
  MotionSink& sink_;
  Point3 position_;
  // Where the sink's tool is: the position but while compensated moves wait or after G40.
  Point3 sent_;
  Point3 toolOffset_;
  CutterCompensation compensation_{settings_, sink_, sent_};
  double cycleFeed_ = 0.0;
  // The end's control offset (P, Q in mm) of the last G5.
  double lastSplineP_ = 0.0, lastSplineQ_ = 0.0;
  // The NURBS curve being given by G5.2 blocks, and the chord ends of the one being cut.
  std::vector<NurbsPoint> nurbs_;
  int32_t nurbsOrder_ = 3;
  std::vector<SplinePoint> chordEnds_;
  std::string reachFault_;  // set by MoveTo for a position out of reach
};

}  // namespace kelvora::gcode

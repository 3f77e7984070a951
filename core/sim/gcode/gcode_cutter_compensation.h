#pragma once
// Cutter radius compensation (G41, G42, G41.1, G42.1; G40 ends it) the way the controller's
// interpreter does it: the tool runs one tool radius to the left or right of the programmed
// path, in the XY plane (G17) or the ZX plane (G18). The first move after switching it on is
// the entry: it ends beside its programmed end point. Every later move is offset along its
// whole length; where two moves meet in a convex corner the tool turns about the corner on an
// arc, and in a concave corner the move before is cut short where the tool meets the next one.
// Because of that each compensated move waits in a queue until the next move says where it
// ends; it then goes to the sink. Lengths are machine millimetres.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/gcode/gcode_arcs.h"
#include "sim/gcode/gcode_block.h"
#include "sim/gcode/gcode_drilling_cycles.h"
#include "sim/gcode/gcode_modal_state.h"

namespace kelvora::gcode {

class MotionSink;
struct MotionSettings;

enum class CompensationResult : uint8_t { kDone, kStopped, kFailed };

class CutterCompensation final {
 public:
  // `sent` is where the sink's tool is: the end of the last move handed to it.
  CutterCompensation(const MotionSettings& settings, MotionSink& sink, Point3& sent)
      : settings_(settings), sink_(sink), sent_(sent) {}

  void Reset();

  // G41 (`left`) or G42 with `radius` mm; a negative radius puts the tool on the other side.
  void TurnOn(bool left, double radius, Plane plane);
  // G41 or G42 is in force (the modes that cannot change under it are locked).
  bool on() const { return side_ != Side::kOff; }
  // Moves are offset: on, with a radius above 0.
  bool offsetting() const { return side_ != Side::kOff && radius_ > 0.0; }
  // Offsetting and past the entry move: programmed moves start at `programmed()`.
  bool following() const { return offsetting() && !entering_; }
  bool entering() const { return entering_; }
  double radius() const { return radius_; }
  bool leftSide() const { return side_ == Side::kLeft; }
  // The programmed end of the last compensated move.
  const Point3& programmed() const { return programmed_; }
  // An arc may not follow right after compensation was turned off.
  bool arcRefused() const { return arcRefused_; }
  void StraightMoveMade() { arcRefused_ = false; }

  // G40: the queued moves go to the sink as they are. True in `movedBack` when the program's
  // position becomes the programmed point again (the tool stays where it is).
  CompensationResult TurnOff(const Point3& tool, double unit, bool& movedBack, std::string& error);
  // A stop (M0, M1, M2, M30, M60) or the end of the program: the queue goes to the sink. With
  // `ends` compensation is off afterwards.
  CompensationResult Flush(const Point3& tool, double unit, bool ends, std::string& error);

  // A straight move from the tool at `tool` to the programmed `target`; `tool` becomes the
  // compensated end.
  CompensationResult Straight(const Point3& target, bool rapid, double speed, double unit, Point3& tool,
                              std::string& error);
  // An arc of the programmed path (from the tool on the entry move, else from the programmed
  // point) turning `turn` times (+ counter-clockwise).
  CompensationResult ArcMove(const Arc& arc, int64_t turn, double speed, double unit, Point3& tool, std::string& error);

  // A dwell waits behind the queued moves, if any; false when it should run now.
  bool QueueDwell(double seconds);

 private:
  enum class Side : uint8_t { kOff, kLeft, kRight };
  struct Queued {
    enum class Kind : uint8_t { kFeed, kRapid, kArc, kDwell } kind = Kind::kFeed;
    PlanePoint end;
    double du = 0.0, dv = 0.0;  // straight: the direction it was queued with
    double cu = 0.0, cv = 0.0;  // arc: centre
    int64_t turn = 0;           // arc: + counter-clockwise, full or partial turns
    double sweep = 0.0;         // arc: radians when queued; 0 when not checked
    double value = 0.0;         // mm/s; seconds of a dwell
  };

  PlanePoint ToPlane(const Point3& p) const;
  Point3 FromPlane(const PlanePoint& p) const;
  void SetStart(double u, double v);
  void QueueStraight(bool rapid, double du, double dv, const PlanePoint& end, double speed);
  void QueueArc(const PlanePoint& end, double cu, double cv, int64_t turn, double sweep, double speed);
  // The queued moves end at (u, v) instead (a concave corner); false with a message when one
  // of them would then run backwards. Then all go to the sink.
  CompensationResult MoveEndAndSend(double u, double v, double unit, std::string& error);
  CompensationResult Send();
  bool FrontIsArc() const { return !queue_.empty() && queue_.front().kind == Queued::Kind::kArc; }
  CompensationResult Fail(std::string& error, const char* message);

  CompensationResult StraightEntry(const PlanePoint& c, const PlanePoint& p, bool rapid, double speed, PlanePoint& end,
                                   std::string& error);
  CompensationResult StraightFollow(const PlanePoint& c, const PlanePoint& p, bool rapid, double speed, double unit,
                                    PlanePoint& end, std::string& error);
  CompensationResult ArcEntry(const PlanePoint& c, const Arc& arc, int64_t turn, double speed, double unit,
                              PlanePoint& end, std::string& error);
  CompensationResult ArcFollow(const PlanePoint& c, const Arc& arc, int64_t turn, double speed, double unit,
                               PlanePoint& end, std::string& error);

  const MotionSettings& settings_;
  MotionSink& sink_;
  Point3& sent_;
  Side side_ = Side::kOff;
  double radius_ = 0.0;
  int32_t u_ = 0, v_ = 1, w_ = 2;  // machine axes of the plane
  bool entering_ = true;
  bool arcRefused_ = false;
  Point3 programmed_{};
  std::vector<Queued> queue_;
  // Where the first queued move starts, while known.
  double startU_ = 0.0, startV_ = 0.0;
  bool startKnown_ = false;
};

// False with the controller's message when the block asks for what cannot change while
// compensation is on (`codes` after the block's G40 or G41 took effect): tool length offsets,
// coordinate systems, path control, retract mode, G10 on the active system, G28, G30, G52, G92
// and its kin, drilling cycles, splines, outputs and overrides.
bool CheckCompensationLocks(const Block& block, const BlockCodes& codes, const ModalState& modal, Motion motion,
                            bool runsMotion, std::string& error);

}  // namespace kelvora::gcode

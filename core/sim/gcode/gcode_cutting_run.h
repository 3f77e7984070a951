#pragma once
// A cutting run of standard G-code inside the run frame: every move of the interpreter is a
// straight tool move of the frame (timing, removal, repaint, progress, Stop). The frame's
// stream follows the line being run, so progress shows where in the file the program is.
// A stopped run keeps the number of moves made; resuming runs the program again from its
// start without cutting, timing or showing anything up to that move, which restores every
// mode, parameter, loop counter and tool exactly, and goes on from there.

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/cutting_run.h"
#include "sim/gcode/gcode_error.h"
#include "sim/gcode/gcode_interpreter.h"
#include "sim/gcode/gcode_run_setup.h"
#include "sim/gcode/gcode_tool_table.h"

namespace kelvora {

namespace gcode {
// Told of every move of a run just before the cutting core gets it, in the program's own
// terms (the trace of a tool path): machine mm before they become steps, speed in mm/s.
class MoveWatcher {
 public:
  virtual ~MoveWatcher() = default;
  virtual void Moving(const Point3& from, const Point3& to, double speed) = 0;
};

struct StandardGcodeRun {
  double rapidSpeed = kDefaultRapidSpeed;  // mm/s
  ToolChanger* toolChanger = nullptr;      // none: M6 keeps the tool
  MoveWatcher* watcher = nullptr;          // borrowed; none: nobody watches
  int64_t lineLimit = kDefaultLineLimit;
  int64_t moveLimit = kDefaultMoveLimit;  // moves from the program's start, fast-forward included
  int32_t firstLine = 1;
  bool lenient = false;
  const ToolTable* toolTable = nullptr;  // what the tool parameters tell
  SubroutineFinder findSubroutine;       // files of subs the program calls
  double setupToolDiameter = 0.0;        // mm, the tool of Tool Setup
  // Programs of at least this many bytes are read on a thread of their own (reading ahead)
  // where the machine has a second processor; the run is the same either way.
  int32_t readAheadBytes = kReadAheadBytes;
};

struct StandardGcodeEnd {
  std::optional<GcodeError> error;  // the fault the program stopped at
  std::vector<GcodeError> notices;  // what was taken differently from the controller
};
}  // namespace gcode

// Runs the frame's stream as standard G-code (the rest of it when resuming). Returns the
// fault the program stopped at, if any (what was cut before it stays, and a later resume has
// nothing left to run), and the notices of the run.
gcode::StandardGcodeEnd RunStandardGcode(RunFrame& frame, const gcode::StandardGcodeRun& run);

}  // namespace kelvora

#pragma once
// Runs that cut nothing: the interpreter of a tool path's command set over a copy of the run
// state, its moves handed to a watcher instead of the material removal. The heights are not
// touched. Used to draw the tool path and to find where a line of the file starts in moves.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/cutting_profile.h"
#include "sim/cutting_run.h"
#include "sim/cutting_sink.h"
#include "sim/gcode/gcode_error.h"
#include "sim/gcode/gcode_subroutine_finder.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/line_counter.h"
#include "sim/workpiece.h"

namespace kelvora {

// The tool path and what its moves are measured against.
struct DryRunInput {
  Workpiece& workpiece;  // read only
  const CuttingProfile& profile;
  const char* data = nullptr;  // the commands
  int32_t length = 0;
  bool zSmoothing = false;
  bool standardGcode = false;                   // read as standard G-code (M6 then keeps the tool)
  int32_t firstLine = 1;                        // standard G-code: the file line of the commands' first line
  bool gcodeLenient = false;                    // standard G-code: accept what the controller refuses
  const gcode::ToolTable* toolTable = nullptr;  // standard G-code: the tools of #5410 and compensation
  gcode::SubroutineFinder gcodeSubroutines;     // standard G-code: files of the subs it calls
};

// One move of the tool path in whole machine steps (x, y relative to the grid corner, z
// above the workpiece bottom).
struct TracedMove {
  StraightMove move;
  MoveKind kind = MoveKind::kFeed;
};

// Every horizontal move of the tool path from the start of the stream, as a run with the
// origin and steps per mm of `state` makes it; plunges and moves that do not move in X or Y
// are left out.
std::vector<TracedMove> TraceToolPath(const CuttingRunState& state, const DryRunInput& input);

// What a move of a full trace is: the cutting core's feed and rapid moves, the plotter's
// plunge (its pen going down) and its pen-up moves (the plotter's rapids).
enum class TraceKind : uint8_t { kFeed, kRapid, kPlunge, kPenUp };
const char* TraceKindName(TraceKind kind);  // "feed", "rapid", "plunge", "pen-up"

struct TracePoint {
  double x = 0.0, y = 0.0, z = 0.0;
  bool operator==(const TracePoint&) const = default;
};

// One straight move as the cutting core gets it, and where it came from.
struct TraceEntry {
  int32_t bytesRead = 0;  // of the commands, when the move was decided
  int32_t line = 0;       // the file line of its command, where the file is known (else 0)
  TraceKind kind = TraceKind::kFeed;
  int32_t tool = 0;  // the tool number M6 or M61 put in the spindle; 0 before any (Tool Setup's)
  // In mm of the tool path's own coordinates: for standard G-code the machine coordinates the
  // program's words (units, offsets, arcs, cycles) give before they become steps; for the
  // classic sets, whose positions are whole steps, those steps in mm.
  TracePoint fromMm, toMm;
  StraightMove steps{};  // what the core gets: x, y from the grid corner, z above the bottom
  double feed = 0.0;     // mm/s
};

// How a trace ended.
struct TraceEnd {
  std::optional<CommandSet> commandSet;         // nothing: no command set recognised
  std::optional<gcode::GcodeError> gcodeError;  // standard G-code: the fault the run stopped at
  int64_t moves = 0;                            // handed to the receiver
};

// Every straight move the interpreter of the tool path hands to the cutting core, from the
// start of the stream and in order, without cutting: the run's accounting form (every move
// with its speed, plunges as moves). M6 and M61 switch tools as a cutting run with `tools`
// does (a tool not in a table that has any is the fault a run gives). Each move goes to
// `each` as it is made and is not kept, so that a program of any length is traced in little
// memory.
TraceEnd TraceEveryMove(const CuttingRunState& state, const DryRunInput& input, const gcode::ToolTable& tools,
                        const std::function<void(const TraceEntry&)>& each);

// The same, every move kept (small tool paths, tests).
struct FullTrace {
  std::optional<CommandSet> commandSet;
  std::vector<TraceEntry> moves;
  std::optional<gcode::GcodeError> gcodeError;
};
FullTrace TraceEveryMove(const CuttingRunState& state, const DryRunInput& input, const gcode::ToolTable& tools);

// How many moves the next "Start/Resume Cutting" would make before the first move whose
// command ends on file line `line` or later; nothing when no move does. `commandStart` is
// where the commands start in the file that `lines` counts.
std::optional<int64_t> MovesBeforeLine(const CuttingRunState& state, const DryRunInput& input, LineCounter& lines,
                                       int32_t commandStart, int32_t line);

}  // namespace kelvora

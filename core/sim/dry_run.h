#pragma once
// Runs that cut nothing: the interpreter of a tool path's command set over a copy of the run
// state, its moves handed to a watcher instead of the material removal. The heights are not
// touched. Used to draw the tool path and to find where a line of the file starts in moves.

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/cutting_profile.h"
#include "sim/cutting_run.h"
#include "sim/cutting_sink.h"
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
  bool standardGcode = false;  // read as standard G-code (M6 then keeps the tool)
  int32_t firstLine = 1;       // standard G-code: the file line of the commands' first line
  bool gcodeLenient = false;   // standard G-code: accept what the controller refuses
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

// How many moves the next "Start/Resume Cutting" would make before the first move whose
// command ends on file line `line` or later; nothing when no move does. `commandStart` is
// where the commands start in the file that `lines` counts.
std::optional<int64_t> MovesBeforeLine(const CuttingRunState& state, const DryRunInput& input, LineCounter& lines,
                                       int32_t commandStart, int32_t line);

}  // namespace kelvora

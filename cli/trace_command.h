#pragma once
// kelvora-cli trace: every straight move the interpreters hand to the cutting core, after the
// header, the origin and the units are applied, one move a row; nothing is cut. A user checks
// a post-processor's output with it, and the G-code cases under tests/data/gcode keep it as
// their expected result.

#include <string>

#include "options.h"

namespace kelvora::cli {

struct TraceOptions {
  // The tool path and what shapes its steps (workpiece, resolution, origin, reader, tools).
  CutOptions cut;
  bool json = false;
  bool csv = false;
};

// The CSV's first line: the columns of every row.
inline constexpr const char* kTraceCsvHeader =
    "index,line,kind,tool,start_x_mm,start_y_mm,start_z_mm,end_x_mm,end_y_mm,end_z_mm,"
    "start_x_steps,start_y_steps,start_z_steps,end_x_steps,end_y_steps,end_z_steps,feed_mm_s";

int RunTraceCommand(const TraceOptions& options);

}  // namespace kelvora::cli

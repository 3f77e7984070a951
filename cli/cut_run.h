#pragma once
// The cut command's run: the files loaded into the session, the options applied to the
// profile and the workpiece, the cutting, and the files written afterwards.

#include <cstdint>
#include <optional>
#include <vector>

#include "cli_session.h"
#include "options.h"
#include "session/checks_report.h"
#include "sim/detection.h"
#include "sim/gcode/gcode_error.h"
#include "sim/line_counter.h"
#include "sim/surface_measure.h"
#include "sim/workpiece_stats.h"

namespace kelvora::cli {

// --tool-table FILE: the file's tools replace the table of the settings. The exit status.
int ReadToolTableOption(const std::string& path, CKelvoraDoc& doc, CliPrompts& prompts, const char* command);

// What a report says about the run.
struct CutFigures {
  std::optional<CommandSet> commandSet;  // nothing: no command set recognised, or nothing cut
  bool cut = false;                      // a tool path was run
  bool hasToolPath = false;              // the document holds one (a configuration's, say)
  int32_t threads = 1;                   // that cut and redrew the picture
  int64_t moves = 0;
  double seconds = 0.0;
  bool stopped = false;
  bool accounting = false;                      // the form the run took (also forced by the cutting graphs)
  std::optional<gcode::GcodeError> gcodeError;  // standard G-code: the fault the run stopped at
  std::vector<gcode::GcodeError> gcodeNotices;  // standard G-code: taken differently from the controller
  double removedMm3 = 0.0;
  WorkpieceStats after;
  // Where a stopped run would resume.
  int32_t resumeRemaining = 0;
  int32_t resumeX = 0, resumeY = 0, resumeZ = 0;
  float resumeSeconds = 0.0f;
  // Where the stopped run's last command ends in the file; nothing before the first move.
  std::optional<FilePlace> stopPlace;
  // Material that rapid moves (pen-up, G0) took, and where the first of them is.
  double rapidCutMm3 = 0.0;
  std::optional<FilePlace> rapidCutFirst;
  std::optional<Measurement> measure;      // --measure, when both points lie on the block
  std::optional<int32_t> watchedCellLine;  // the file line that cut the watched cell last
  int64_t rapidCutMoves = 0;
  // The checks before the machine, the kinds checked; empty when none was asked for.
  std::vector<CheckSummary> checks;
};

struct CutOutcome {
  int exitStatus = 0;
  bool ran = false;  // the run took place, so there is a report (also when a file written after it failed)
  CutFigures figures;
};

// The document as the options shape it: the reader, the tool table, the files loaded and the
// workpiece and tool options applied over them. Failures are reported as `command`'s.
int PrepareCutDocument(const CutOptions& options, CliSession& session, const char* command);

// Runs the cut in `session`. Failures are printed as they happen. With `stopOnInterrupt`
// Ctrl-C stops the cutting as Stop does; batch, which runs many at once, sets that up itself.
CutOutcome RunCut(const CutOptions& options, CliSession& session, bool stopOnInterrupt = true);

}  // namespace kelvora::cli

#pragma once
// What a headless front end reports about a cut: the run's own figures, the workpiece it
// left, where a stopped run would resume, and the material rapid moves took. kelvora-cli's
// cut and batch and the Python module all gather and print them here, so that their
// reports agree to the byte.

#include <cstdint>
#include <optional>
#include <vector>

#include "doc/document_data.h"
#include "doc/document_json.h"
#include "session/checks_report.h"
#include "session/cutting_session.h"
#include "sim/cutting_run.h"
#include "sim/detection.h"
#include "sim/gcode/gcode_error.h"
#include "sim/line_counter.h"
#include "sim/surface_measure.h"
#include "sim/workpiece_stats.h"

namespace kelvora {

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
  int64_t rapidCutMoves = 0;
  // The checks before the machine, the kinds checked; empty when none was asked for.
  std::vector<CheckSummary> checks;
  std::optional<Measurement> measure;  // --measure, when both points lie on the block
};

// The run before a stop at a line (`run` nothing when that line is before the first move).
// Takes the command set, time, stop and fault of the last run and adds its moves.
void AddRun(const std::optional<CuttingRunResult>& run, const DocumentData& data, CutFigures& figures);

// The workpiece and the session as the run left them, against the workpiece `before` it.
void MeasureAfterRun(const CuttingSession& session, const WorkpieceStats& before, CutFigures& figures);

struct CutReportFields {
  bool stopAtLine = false;  // a stop at a line was asked for: where the run stopped is reported
  bool measure = false;     // a measurement was asked for: its figures (or null) are reported
};

// {"shank": {"moves", "volume_mm3", "first_line", "first_offset"}, ...}: the kinds checked.
ReportJson ChecksJson(const std::vector<CheckSummary>& summaries);

// The JSON report of one cut, key for key as kelvora-cli cut --json prints it.
ReportJson CutReportJson(const CutFigures& figures, const DocumentData& data, const CutReportFields& fields);

}  // namespace kelvora

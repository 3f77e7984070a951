#include "session/cut_figures.h"

#include <nlohmann/json.hpp>

namespace kelvora {

void AddRun(const std::optional<CuttingRunResult>& run, const DocumentData& data, CutFigures& f) {
  if (!run) {
    // Stopped before the first move: the line is before any of them.
    f.commandSet = DetectCommandSet(data.ToolPathCommands(), data.toolPathLength);
    f.stopped = true;
    return;
  }
  f.moves += run->movesExecuted;
  f.commandSet = run->commandSet;
  f.seconds = run->seconds;
  f.stopped = run->stopped;
  f.gcodeError = run->gcodeError;
  f.gcodeNotices = run->gcodeNotices;
}

void MeasureAfterRun(const CuttingSession& session, const WorkpieceStats& before, CutFigures& f) {
  f.accounting = session.accounting();
  const CuttingRunState& rs = session.runState();
  f.after = MeasureWorkpiece(session.document().data().workpiece, rs.stepsPerMm);
  f.removedMm3 = before.volumeMm3 - f.after.volumeMm3;
  f.resumeRemaining = rs.resumeRemaining;
  f.resumeX = rs.resumeX;
  f.resumeY = rs.resumeY;
  f.resumeZ = rs.resumeZ;
  f.resumeSeconds = rs.resumeSeconds;
  f.stopPlace = f.stopped ? session.StopPlace() : std::nullopt;
  const RapidCutReport rapid = session.RapidCuts();
  f.rapidCutMm3 = rapid.volumeMm3;
  f.rapidCutFirst = rapid.first;
  f.rapidCutMoves = rapid.moves;
  f.checks = SummariseChecks(session);
}

ReportJson ChecksJson(const std::vector<CheckSummary>& summaries) {
  ReportJson checks = ReportJson::object();
  for (const CheckSummary& s : summaries) {
    checks[CheckKindName(s.kind)] = {{"moves", s.moves},
                                     {"volume_mm3", s.volumeMm3},
                                     {"first_line", s.first ? ReportJson(s.first->line) : ReportJson(nullptr)},
                                     {"first_offset", s.first ? ReportJson(s.first->offset) : ReportJson(nullptr)}};
  }
  return checks;
}

ReportJson CutReportJson(const CutFigures& f, const DocumentData& d, const CutReportFields& fields) {
  ReportJson report;
  if (f.commandSet) {
    report["command_set"] = CommandSetName(*f.commandSet);
  } else {
    report["command_set"] = nullptr;
  }
  report["simulated"] = f.commandSet.has_value();
  report["moves"] = f.moves;
  report["seconds"] = f.seconds;
  report["stopped"] = f.stopped;
  report["threads"] = f.threads;
  if (f.gcodeError) {
    report["gcode_error"] = {{"line", f.gcodeError->line}, {"message", f.gcodeError->message}};
  } else {
    report["gcode_error"] = nullptr;
  }
  // Only when there are any, like the rapid cuts.
  if (!f.gcodeNotices.empty()) report["gcode_notices"] = GcodeNoticesJson(f.gcodeNotices);
  report["removed_mm3"] = f.removedMm3;
  report["volume_mm3"] = f.after.volumeMm3;
  report["min_height_mm"] = f.after.minHeightMm;
  report["cut_through_cells"] = f.after.cutThroughCells;
  report["resume_remaining"] = f.resumeRemaining;
  report["resume_x"] = f.resumeX;
  report["resume_y"] = f.resumeY;
  report["resume_z"] = f.resumeZ;
  report["resume_seconds"] = f.resumeSeconds;
  if (fields.stopAtLine) {
    // Where the stop is in the file: the last command cut (null when none was).
    report["stopped_at_line"] = f.stopPlace ? ReportJson(f.stopPlace->line) : ReportJson(nullptr);
    report["stopped_at_offset"] = f.stopPlace ? ReportJson(f.stopPlace->offset) : ReportJson(nullptr);
  }
  // Only when rapid moves cut material: a tool breaks there on the machine.
  if (f.rapidCutMm3 > 0.0) {
    report["rapid_cut_mm3"] = f.rapidCutMm3;
    report["rapid_cut_first_line"] = f.rapidCutFirst ? ReportJson(f.rapidCutFirst->line) : ReportJson(nullptr);
  }
  if (fields.measure) {
    if (f.measure) {
      const Measurement& m = *f.measure;
      report["measure"] = {
          {"distance_mm", m.distanceMm}, {"dx_mm", m.dxMm},         {"dy_mm", m.dyMm},
          {"depth0_mm", m.depth0Mm},     {"depth1_mm", m.depth1Mm}, {"depth_difference_mm", m.depthDifferenceMm}};
    } else {
      report["measure"] = nullptr;
    }
  }
  // Only when checks were asked for: the kinds checked, found or not.
  if (!f.checks.empty()) report["checks"] = ChecksJson(f.checks);
  AddWorkpieceAndProfile(report, d);
  report["zsmooth"] = d.zSmoothing != 0;
  report["accounting"] = f.accounting;
  return report;
}

}  // namespace kelvora

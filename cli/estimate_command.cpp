#include "estimate_command.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli_session.h"
#include "cut_run.h"
#include "doc/estimate_report.h"
#include "json_report.h"
#include "sim/units.h"

namespace kelvora::cli {

int RunEstimateCommand(const EstimateOptions& options) {
  std::unique_ptr<CliSession> session = OpenSession(options.session, "estimate");
  if (!session) return 1;
  // The reader decides whether the load accepts a file without the classic opening.
  if (options.gcodeReader) session->Doc().SetGcodeReader(*options.gcodeReader);
  if (!options.subroutinePath.empty()) session->Doc().SetSubroutineFolders(options.subroutinePath);
  if (options.toolTable &&
      ReadToolTableOption(*options.toolTable, session->Doc(), session->Prompts(), "estimate") != kExitDone) {
    return 1;
  }
  if (!session->Load(options.toolPath)) return 1;

  const DocumentData& data = session->Doc().data();
  const ToolPathEstimate estimate = EstimateDocument(data);
  if (!estimate.commandSet) {
    if (options.json) {
      PrintJson(EstimateReportJson(estimate, data));
    } else {
      std::printf("No command set recognised: nothing to estimate.\n");
    }
    return 0;
  }
  const EstimateResult& r = estimate.result;
  // The totals cover the moves before a fault; the fault makes the file one not read through.
  const int status = r.gcodeError ? 1 : 0;
  if (r.gcodeError) {
    std::fprintf(stderr, "kelvora-cli estimate: %s\n", gcode::FormatGcodeError(*r.gcodeError).c_str());
  }
  if (options.json) {
    PrintJson(EstimateReportJson(estimate, data));
    return status;
  }
  const EstimateTexts t = FormatEstimate(r, data.workpiece.matZ, estimate.stepsPerMm, options.inch);
  std::printf("Cutting Data Information\n");
  std::printf("Estimated Cutting Time:%s\n", t.cuttingTime.c_str());
  std::printf("Total Movement Distance:%s\n", t.distance.c_str());
  std::printf("Tool Movement Range\n");
  std::printf("X%s -%s\n", t.minX.c_str(), t.maxX.c_str());
  std::printf("Y%s -%s\n", t.minY.c_str(), t.maxY.c_str());
  std::printf("Z%s -%s\n", t.minZ.c_str(), t.maxZ.c_str());
  if (r.gcodeError) std::printf("G-code fault: %s\n", gcode::FormatGcodeError(*r.gcodeError).c_str());
  for (const gcode::GcodeError& n : r.gcodeNotices) {
    std::printf("G-code notice: %s\n", gcode::FormatGcodeError(n).c_str());
  }
  return status;
}

}  // namespace kelvora::cli

#include "doc/estimate_report.h"

#include <nlohmann/json.hpp>

#include "doc/tool_path_reader.h"

namespace kelvora {

ToolPathEstimate EstimateDocument(const DocumentData& data) {
  ToolPathEstimate estimate;
  const EstimateSetup setup = EstimateSetupFor(data);
  estimate.stepsPerMm = setup.stepsPerMm;
  const char* commands = data.ToolPathCommands();
  const int32_t length = commands != nullptr ? data.toolPathLength : 0;
  // Standard G-code needs no detection, which would read the whole program once more.
  estimate.commandSet = setup.standardGcode ? (length > 0 ? std::optional<CommandSet>(kStandardGcodeSet) : std::nullopt)
                                            : DetectCommandSet(commands, length);
  if (estimate.commandSet) estimate.result = EstimateToolPath(*estimate.commandSet, commands, length, setup);
  return estimate;
}

ReportJson EstimateReportJson(const ToolPathEstimate& estimate, const DocumentData& data) {
  if (!estimate.commandSet) return ReportJson{{"command_set", nullptr}};
  const EstimateResult& r = estimate.result;
  const int32_t s = estimate.stepsPerMm;
  const int32_t matZ = data.workpiece.matZ;
  ReportJson report;
  report["command_set"] = CommandSetName(*estimate.commandSet);
  if (r.gcodeError) {
    report["gcode_error"] = {{"line", r.gcodeError->line}, {"message", r.gcodeError->message}};
  } else {
    report["gcode_error"] = nullptr;
  }
  if (!r.gcodeNotices.empty()) report["gcode_notices"] = GcodeNoticesJson(r.gcodeNotices);
  report["seconds"] = r.seconds;
  report["distance_mm"] = static_cast<double>(r.distance) / s;
  report["x"] = {static_cast<double>(r.minX) / s, static_cast<double>(r.maxX) / s};
  report["y"] = {static_cast<double>(r.minY) / s, static_cast<double>(r.maxY) / s};
  report["z"] = {(static_cast<double>(r.minZ) - matZ) / s, (static_cast<double>(r.maxZ) - matZ) / s};
  return report;
}

}  // namespace kelvora

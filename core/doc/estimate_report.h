#pragma once
// The Cutting Data Information figures of the document's tool path without cutting, as the
// headless front ends report them (kelvora-cli estimate, the Python module's estimate()).

#include <optional>

#include "doc/document_data.h"
#include "doc/document_json.h"
#include "sim/detection.h"
#include "sim/estimate.h"

namespace kelvora {

struct ToolPathEstimate {
  std::optional<CommandSet> commandSet;  // nothing: no command set recognised, nothing estimated
  EstimateResult result;
  int32_t stepsPerMm = 0;
};

ToolPathEstimate EstimateDocument(const DocumentData& data);

// {"command_set": null} without a command set; else the set, the fault, the time, the
// distance and the X, Y and Z ranges in mm (Z relative to the top surface, as the dialog
// shows it).
ReportJson EstimateReportJson(const ToolPathEstimate& estimate, const DocumentData& data);

}  // namespace kelvora

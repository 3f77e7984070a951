#pragma once
// The figures of a document that every machine-readable report of one carries: kelvora-cli's
// cut, batch and info reports and the Python module's results.

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "doc/document_data.h"
#include "sim/gcode/gcode_error.h"

namespace kelvora {

// Keys stay in the order they were added.
using ReportJson = nlohmann::ordered_json;

// The grid, the material and its origin, the tool and the header strings.
void AddWorkpieceAndProfile(ReportJson& report, const DocumentData& data);

// [{"line": L, "message": "..."}, ...]: what standard G-code took differently from the controller.
ReportJson GcodeNoticesJson(const std::vector<gcode::GcodeError>& notices);

}  // namespace kelvora

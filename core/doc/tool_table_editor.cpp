#include "doc/tool_table_editor.h"

#include <algorithm>
#include <limits>
#include <string>

#include "sim/footprint.h"

namespace kelvora {

ToolRowFields ToolTableFieldsForKind(int32_t kind) {
  switch (kind) {
    case kEngravingTool:
      return {.diameter = true, .tipDiameter = true, .tipAngle = true, .profile = false};
    case kCustomTool:
      // The diameter of a custom tool is optional: without it the profile's widest radius counts.
      return {.diameter = true, .tipDiameter = false, .tipAngle = false, .profile = true};
    default:
      return {};
  }
}

std::vector<ToolTableRow> ToolTableRows(const gcode::ToolTable& table) {
  std::vector<ToolTableRow> rows;
  rows.reserve(table.size());
  for (const auto& [number, entry] : table) {
    const ToolRowFields fields = ToolTableFieldsForKind(entry.kind);
    ToolTableRow row;
    row.number = number;
    row.kind = entry.kind;
    row.diameter = entry.diameter;
    // Sizes the kind does not read keep their defaults, ready for a change of kind.
    row.tipDiameter = fields.tipDiameter ? entry.tipDiameter : gcode::ToolTableEntry{}.tipDiameter;
    row.tipAngle = fields.tipAngle ? entry.tipAngle : gcode::ToolTableEntry{}.tipAngle;
    row.profile = fields.profile ? entry.profile : std::string();
    row.assembly = entry.assembly;
    row.length = entry.length;
    rows.push_back(std::move(row));
  }
  return rows;
}

ToolTableRow NewToolTableRow(std::span<const ToolTableRow> rows) {
  const gcode::ToolTableEntry defaults;
  ToolTableRow row;
  int32_t largest = 0;
  for (const ToolTableRow& r : rows) largest = std::max(largest, r.number);
  row.number = largest < std::numeric_limits<int32_t>::max() ? largest + 1 : largest;
  row.diameter = defaults.diameter;
  row.tipDiameter = defaults.tipDiameter;
  row.tipAngle = defaults.tipAngle;
  return row;
}

namespace {

// Each row with the fields its kind reads; an empty profile is given too, so that the checks
// name what the custom tool lacks.
std::vector<ToolTableFields> FieldsOf(std::span<const ToolTableRow> rows) {
  std::vector<ToolTableFields> tools;
  tools.reserve(rows.size());
  for (const ToolTableRow& row : rows) {
    const ToolRowFields fields = ToolTableFieldsForKind(row.kind);
    ToolTableFields tool;
    tool.number = row.number;
    tool.kind = row.kind;
    if (fields.diameter) tool.diameter = row.diameter;
    if (fields.tipDiameter) tool.tipDiameter = row.tipDiameter;
    if (fields.tipAngle) tool.tipAngle = row.tipAngle;
    if (fields.profile) tool.profile = row.profile;
    tool.assembly = row.assembly;
    tool.length = row.length;
    tools.push_back(std::move(tool));
  }
  return tools;
}

// Why a row cannot be a tool, in the dialog's words; empty when it can.
std::string RowProblem(const ToolTableRow& row, std::span<const ToolTableRow> rows, size_t index) {
  const std::string tool = "Tool " + std::to_string(row.number);
  if (row.number < 0) return tool + ": tool numbers are whole numbers of 0 or more.";
  for (size_t i = 0; i < index; ++i) {
    if (rows[i].number == row.number) return tool + " is in the table twice.";
  }
  const ToolRowFields fields = ToolTableFieldsForKind(row.kind);
  const std::string diameter = kToolDiameterColumn, tip = kToolTipDiameterColumn, angle = kToolTipAngleColumn;
  if (row.kind == kCustomTool && ParseToolProfile(row.profile).empty()) {
    return tool + ": a custom tool needs a " + kToolProfileColumn + " of \"radius,height;\" entries in mm.";
  }
  if (row.kind != kCustomTool && !row.diameter) return tool + ": the " + diameter + " is missing.";
  if (row.diameter && !(*row.diameter > 0.0f)) return tool + ": the " + diameter + " must be above 0.";
  if (fields.tipDiameter) {
    const float tipDiameter = row.tipDiameter.value_or(gcode::ToolTableEntry{}.tipDiameter);
    // A sharp V-bit has no tip width.
    if (!(tipDiameter >= 0.0f)) return tool + ": the " + tip + " cannot be below 0.";
    if (row.diameter && tipDiameter >= *row.diameter) {
      return tool + ": the " + tip + " must be smaller than the " + diameter + "." +
             (row.tipDiameter ? "" : " It is 0.32 when not given.");
    }
  }
  if (fields.tipAngle && row.tipAngle && !(*row.tipAngle > 0.0f && *row.tipAngle < 90.0f)) {
    return tool + ": the " + angle + " must lie between 0 and 90 degrees.";
  }
  return {};
}

}  // namespace

ToolTableRead ToolTableFromRows(std::span<const ToolTableRow> rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string problem = RowProblem(rows[i], rows, i);
    if (!problem.empty()) {
      ToolTableRead refused;
      refused.message = std::move(problem);
      return refused;
    }
  }
  return ToolTableFromEntries(FieldsOf(rows));
}

}  // namespace kelvora

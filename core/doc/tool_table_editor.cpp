#include "doc/tool_table_editor.h"

#include <algorithm>
#include <limits>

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

ToolTableRead ToolTableFromRows(std::span<const ToolTableRow> rows) {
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
    // An empty profile is given too, so that the checks name what the custom tool lacks.
    if (fields.profile) tool.profile = row.profile;
    tools.push_back(std::move(tool));
  }
  return ToolTableFromEntries(tools);
}

}  // namespace kelvora

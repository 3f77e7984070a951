#include "doc/tool_table_editor.h"

#include <algorithm>
#include <limits>

#include "doc/tool_assembly_json.h"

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

std::string ToolTableRowsJson(std::span<const ToolTableRow> rows) {
  std::string out = "{";
  for (const ToolTableRow& row : rows) {
    const ToolRowFields fields = ToolTableFieldsForKind(row.kind);
    if (out.size() > 1) out += ", ";
    out += "\"" + std::to_string(row.number) + "\": {\"kind\": \"" + ToolKindJsonName(row.kind) + "\"";
    auto number = [&out](const char* name, bool used, const std::optional<float>& value) {
      if (used && value) out += std::string(", \"") + name + "\": " + JsonNumberText(*value);
    };
    number("diameter_mm", fields.diameter, row.diameter);
    number("tip_diameter_mm", fields.tipDiameter, row.tipDiameter);
    number("tip_angle_deg", fields.tipAngle, row.tipAngle);
    // An empty profile is written too, so that the reader names what the custom tool lacks.
    if (fields.profile) out += ", \"profile\": " + JsonQuotedText(row.profile);
    out += ToolAssemblyJsonKeys(row.assembly);
    out += "}";
  }
  return out + "}";
}

ToolTableRead ToolTableFromRows(std::span<const ToolTableRow> rows) {
  return ReadToolTableJson(ToolTableRowsJson(rows));
}

}  // namespace kelvora

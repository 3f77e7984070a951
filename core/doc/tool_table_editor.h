#pragma once
// The Tool Table dialog without its window: one row per tool, the fields each kind uses, and
// the table the rows make. The rows are checked by the same JSON reader as the setting and
// kelvora-cli's --tool-table file, so the dialog accepts exactly what they accept.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "doc/tool_table_json.h"

#include "sim/tool_assembly.h"

namespace kelvora {

// A field left empty is nothing: the reader then takes its default or says it is missing.
struct ToolTableRow {
  int32_t number = 1;
  int32_t kind = kSquareEndMill;
  std::optional<float> diameter;
  std::optional<float> tipDiameter;
  std::optional<float> tipAngle;
  std::string profile;
  // Not shown in the rows; kept so that editing a row does not lose the tool's holder.
  ToolAssembly assembly;
  bool operator==(const ToolTableRow&) const = default;
};

// The fields a kind reads; the others are greyed and not written.
struct ToolRowFields {
  bool diameter = true;
  bool tipDiameter = false;
  bool tipAngle = false;
  bool profile = false;
  bool operator==(const ToolRowFields&) const = default;
};
ToolRowFields ToolTableFieldsForKind(int32_t kind);

// The table's tools in the order of their numbers.
std::vector<ToolTableRow> ToolTableRows(const gcode::ToolTable& table);

// A new row: the next free number after the largest (1 for none) with the tool of Tool Setup's
// default sizes.
ToolTableRow NewToolTableRow(std::span<const ToolTableRow> rows);

// The rows as JSON, each with the fields its kind reads. A number given twice is written
// twice, so that the reader refuses it instead of one row silently replacing the other.
std::string ToolTableRowsJson(std::span<const ToolTableRow> rows);

// The table of the rows, or the reader's message naming the tool and the field.
ToolTableRead ToolTableFromRows(std::span<const ToolTableRow> rows);

}  // namespace kelvora

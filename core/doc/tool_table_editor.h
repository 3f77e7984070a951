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
  float length = 0.0f;  // the length offset: not a field of the form, kept as it is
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

// The labels of the dialog's columns as its messages name them.
inline constexpr const char* kToolDiameterColumn = "Diameter";
inline constexpr const char* kToolTipDiameterColumn = "Tip Diameter";
inline constexpr const char* kToolTipAngleColumn = "Tip Angle";
inline constexpr const char* kToolProfileColumn = "Profile";

// The table of the rows, or a message that names the tool and the field by the dialog's labels
// ("Tool 6: the Tip Diameter must be smaller than the Diameter."): a number below 0 or given
// twice, a custom tool without profile entries, a missing or non-positive diameter, a tip below
// 0 (0 is a sharp V-bit) or as wide as the tool, an angle outside 0..90 degrees. The rows then
// go through the checks of the table's JSON reader as fields, not as text. The sizes' upper bounds are the dialog's
// own field ranges (those of Tool Setup).
ToolTableRead ToolTableFromRows(std::span<const ToolTableRow> rows);

}  // namespace kelvora

#pragma once
// The tool table as JSON text, the form of `kelvora-cli --tool-table FILE.json` and of the
// setting "TOOL" "TABLE":
//
//   {"1": {"kind": "square", "diameter_mm": 3},
//    "2": {"kind": "engraving", "diameter_mm": 3, "tip_diameter_mm": 0.2, "tip_angle_deg": 30},
//    "3": {"kind": "custom", "profile": "0,0;1.5,0.5;"}}
//
// Keys are tool numbers; "kind" is "square", "ball", "engraving" or "custom" (default
// "square"). nlohmann/json parses the text; the table's own checks (known fields, sizes, tool
// numbers given once) follow, and every message names the tool and the field.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sim/gcode/gcode_tool_table.h"
#include "sim/tool_assembly.h"

namespace kelvora {

struct ToolTableRead {
  bool ok = false;
  gcode::ToolTable table;
  std::string message;  // why the text was refused
};

// Blank text is the empty table. Any fault (not JSON, an unknown field, a size that is not a
// number above 0, a tool or a name given twice) refuses the whole text with a message naming
// the tool and the field. Sizes are stored as floats; one that is accepted stays accepted
// when written back (89.9999999 degrees, 90 as a float, is kept just below 90).
ToolTableRead ReadToolTableJson(std::string_view text);

// One tool as fields that are there or not, as a form gives them (the Tool Table dialog).
struct ToolTableFields {
  int32_t number = 0;
  int32_t kind = kSquareEndMill;
  std::optional<float> diameter;
  std::optional<float> tipDiameter;
  std::optional<float> tipAngle;
  std::optional<std::string> profile;
  ToolAssembly assembly;  // flutes, shank and holder: not a field of the form, kept as it is
  float length = 0.0f;    // the length offset: likewise
};
// The table of these tools under exactly the checks and messages of ReadToolTableJson.
ToolTableRead ToolTableFromEntries(std::span<const ToolTableFields> tools);

// The table as JSON that ReadToolTableJson reads back to the same table; "" when empty.
std::string WriteToolTableJson(const gcode::ToolTable& table);

// The pieces of the writer: the "kind" word of a kind ("square" for an unknown one), a float as
// the shortest text that reads back to it, and a text in quotes with JSON's escapes.
const char* ToolKindJsonName(int32_t kind);
std::string JsonNumberText(float value);
std::string JsonQuotedText(const std::string& text);

}  // namespace kelvora

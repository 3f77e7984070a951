#pragma once
// The tool table as JSON text, the form of `kelvora-cli --tool-table FILE.json` and of the
// setting "TOOL" "TABLE":
//
//   {"1": {"kind": "square", "diameter_mm": 3},
//    "2": {"kind": "engraving", "diameter_mm": 3, "tip_diameter_mm": 0.2, "tip_angle_deg": 30},
//    "3": {"kind": "custom", "profile": "0,0;1.5,0.5;"}}
//
// Keys are tool numbers; "kind" is "square", "ball", "engraving" or "custom" (default
// "square"). The reader is a small strict JSON parser of its own: the simulator's libraries use
// the standard library only, and the table needs nothing beyond objects, strings and numbers.

#include <string>
#include <string_view>

#include "sim/gcode/gcode_tool_table.h"

namespace kelvora {

struct ToolTableRead {
  bool ok = false;
  gcode::ToolTable table;
  std::string message;  // why the text was refused
};

// Blank text is the empty table. Any fault (not JSON, an unknown field, a size that is not a
// number above 0) refuses the whole text with a message naming the tool and the field.
ToolTableRead ReadToolTableJson(std::string_view text);

// The table of a FILE.json; refused with "PATH: reason" when it cannot be read or parsed.
ToolTableRead ReadToolTableFile(const std::string& path);

// The table as JSON that ReadToolTableJson reads back to the same table; "" when empty.
std::string WriteToolTableJson(const gcode::ToolTable& table);

// The pieces of the writer, for texts made of rows (the Tool Table dialog): the "kind" word of
// a kind ("square" for an unknown one), a float as the shortest text that reads back to it,
// and a text in quotes with JSON's escapes.
const char* ToolKindJsonName(int32_t kind);
std::string JsonNumberText(float value);
std::string JsonQuotedText(const std::string& text);

}  // namespace kelvora

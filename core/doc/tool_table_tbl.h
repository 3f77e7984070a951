#pragma once
// LinuxCNC's tool table file (.tbl), which LinuxCNC users already have: one tool a line,
//
//   T1 P1 D6.0 Z+0.0 ;comment
//
// T is the tool number and D its diameter in mm; each becomes a square end mill of that
// diameter. The other words of the format (P pocket, X..W offsets, I J Q of lathe tools) are
// read and have no effect here.

#include <string_view>

#include "doc/tool_table_json.h"

namespace kelvora {

// Blank lines and comments are nothing; a tool without D, a word the format does not have or a
// tool given twice refuses the whole text with a message naming the line.
ToolTableRead ReadLinuxCncToolTable(std::string_view text);

// The tool table of a file: a name ending in ".tbl" (any case) is LinuxCNC's format, any other
// name JSON (ReadToolTableJson). `text` is the file's whole content.
ToolTableRead ParseToolTableFile(std::string_view path, std::string_view text);

}  // namespace kelvora

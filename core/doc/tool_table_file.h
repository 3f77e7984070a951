#pragma once
// A tool table read from a file of its own (kelvora-cli --tool-table FILE.json, or LinuxCNC's
// FILE.tbl). Only a regular file is read, and only up to kLargestToolTableFile: a device never
// ends and a pipe without a writer never answers, and a table of thousands of tools is far
// below the bound.

#include <cstddef>
#include <string>

#include "doc/tool_table_json.h"
#include "doc/tool_table_tbl.h"

namespace kelvora {

inline constexpr size_t kLargestToolTableFile = size_t{1} << 20;

// The table of the file at `path`; a refusal's message names the path and why: the file
// could not be opened, is no regular file, is larger than 1 MiB or is no tool table.
ToolTableRead ReadToolTableFile(const std::string& path);

}  // namespace kelvora

#pragma once
// The tool table's keys of the whole tool, beside a tool's cutting profile:
//
//   "flute_length_mm": 12, "shank_diameter_mm": 6, "stick_out_mm": 25,
//   "holder": [{"bottom_diameter_mm": 20, "top_diameter_mm": 32, "height_mm": 18}, ...]
//
// Each is optional; a tool without them is not checked for its shank or holder.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "sim/tool_assembly.h"

namespace kelvora {

// Whether `name` is one of the keys above.
bool IsToolAssemblyKey(std::string_view name);
// Reads the key `name` into `assembly`; false with `message` (starting with the key) when the
// value is not a length above 0 and at most 1000 mm, or not a list of such sections.
bool ReadToolAssemblyKey(std::string_view name, const nlohmann::ordered_json& value, ToolAssembly& assembly,
                         std::string& message);
// Every key of `assembly` that is given, each as `, "key": value`, for a tool's object.
std::string ToolAssemblyJsonKeys(const ToolAssembly& assembly);

}  // namespace kelvora

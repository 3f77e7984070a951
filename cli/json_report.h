#pragma once
// Machine-readable reports: one JSON object on one line of standard output, so that a batch
// of runs gives one line per file. Always valid UTF-8.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "sim/gcode/gcode_error.h"

namespace kelvora::cli {

// Keys stay in the order they were added.
using Json = nlohmann::ordered_json;

// Document text as UTF-8. Header strings are tool-path bytes in no declared encoding: text
// that already is valid UTF-8 (a header written on a UTF-8 desktop, or a 16-bit string of a
// configuration file, which the reader turned into UTF-8) stays as it is; anything else is
// read byte by byte as Latin-1. Any byte sequence gives valid UTF-8.
std::string DocumentText(std::string_view bytes);

void PrintJson(const Json& report);

// [{"line": L, "message": "..."}, ...]
Json GcodeNoticesJson(const std::vector<gcode::GcodeError>& notices);

}  // namespace kelvora::cli

#pragma once
// Machine-readable reports: one JSON object on one line of standard output, so that a batch
// of runs gives one line per file. Always valid UTF-8.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace kelvora::cli {

// Keys stay in the order they were added.
using Json = nlohmann::ordered_json;

// Document text as UTF-8. Header strings are tool-path bytes in no declared encoding; each
// byte above 127 is read as Latin-1, so any byte sequence gives valid UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

void PrintJson(const Json& report);

}  // namespace kelvora::cli

#pragma once
// Machine-readable reports: one JSON object on one line of standard output, so that a batch
// of runs gives one line per file. Always valid UTF-8.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "doc/document_text.h"

namespace kelvora::cli {

// Keys stay in the order they were added.
using Json = nlohmann::ordered_json;

// DocumentText (doc/document_text.h) makes header strings UTF-8.

void PrintJson(const Json& report);

// GcodeNoticesJson (doc/document_json.h) lists G-code notices.

}  // namespace kelvora::cli

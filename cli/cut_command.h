#pragma once
#include <string>
#include <vector>

namespace kelvora::cli {
// kelvora-cli cut [FILE] [options]: load, cut, report; optionally write the picture and
// the configuration.
int RunCutCommand(const std::vector<std::string>& args);
}  // namespace kelvora::cli

#pragma once
#include <string>
#include <vector>

namespace kelvora::cli {
// kelvora-cli estimate FILE [--json] [--inch] [--settings FILE] [--lenient]
int RunEstimateCommand(const std::vector<std::string>& args);
}  // namespace kelvora::cli

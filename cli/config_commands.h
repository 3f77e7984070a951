#pragma once
#include <string>
#include <vector>

namespace kelvora::cli {
// kelvora-cli info IN.kvd [--json]: what a saved configuration holds.
int RunInfoCommand(const std::vector<std::string>& args);
// kelvora-cli render IN.kvd --picture OUT [--view ...] [--color-surface] [--texture ...]:
// the picture of a saved configuration's workpiece, without cutting.
int RunRenderCommand(const std::vector<std::string>& args);
}  // namespace kelvora::cli

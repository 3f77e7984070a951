#pragma once
#include "options.h"

namespace kelvora::cli {
// "estimate FILE": the Cutting Data Information figures without cutting. Exit status.
int RunEstimateCommand(const EstimateOptions& options);
}  // namespace kelvora::cli

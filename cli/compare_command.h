#pragma once
#include "options.h"

namespace kelvora::cli {
// "compare": the cut of a tool path (or a saved configuration as it is) against a design
// model; the deviation report and its colour map. Exit status 3 when a gouge goes deeper
// than the tolerance.
int RunCompareCommand(const CompareOptions& options);
}  // namespace kelvora::cli

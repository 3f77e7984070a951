#pragma once
#include "options.h"

namespace kelvora::cli {
// "cut": the session, the run (cut_run) and its report (cut_report). Exit status.
int RunCutCommand(const CutOptions& options);
}  // namespace kelvora::cli

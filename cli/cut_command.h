#pragma once
#include "options.h"

namespace kelvora::cli {
// "cut": the session, the run (cut_run) and its report (cut_report). Exit status.
// `command` is the name messages give (render runs a cut too).
int RunCutCommand(const CutOptions& options, const char* command = "cut");
}  // namespace kelvora::cli

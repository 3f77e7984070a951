#pragma once
// The command-line options of the checks before the machine, shared by cut and batch, and
// what the run makes of them: the checks' set-up, the report's "checks" object and the exit
// status of --fail-on.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "json_report.h"
#include "options.h"
#include "session/checks_report.h"

namespace kelvora::cli {

// --flute-length, --shank-dia, --stick-out, --holder, --fixture, --travel, --check-table, --fail-on.
void AddCheckOptions(CLI::App& command, CheckOptions& o);
// Refuses options that cannot be checked alone (a shank diameter without flute length...).
void CheckCheckOptions(const CheckOptions& o);

// The checks' set-up the options ask for.
RunChecksSetup ChecksSetupOf(const CheckOptions& o);
// FailOnProblem and FailOnFound (session/checks_report.h) judge --fail-on.

// ChecksJson (session/cut_figures.h) gives the report's "checks" object.
// The report's text lines, "Shank:            2 moves, 12.500 mm^3, first at line 4, byte 31".
void PrintChecksText(const std::vector<CheckSummary>& summaries);

}  // namespace kelvora::cli

#pragma once
// The cut command's run: the files loaded into the session, the options applied to the
// profile and the workpiece, the cutting, and the files written afterwards.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "cli_session.h"
#include "options.h"
#include "session/cut_figures.h"
#include "session/cutting_session.h"

namespace kelvora::cli {

// --tool-table FILE: the file's tools replace the table of the settings. The exit status.
int ReadToolTableOption(const std::string& path, CKelvoraDoc& doc, CliPrompts& prompts, const char* command);

// What a report says about the run: the core's figures (session/cut_figures.h).
using kelvora::CutFigures;

struct CutOutcome {
  int exitStatus = 0;
  bool ran = false;  // the run took place, so there is a report (also when a file written after it failed)
  CutFigures figures;
};

// The document as the options shape it: the reader, the tool table, the files loaded and the
// workpiece and tool options applied over them. Failures are reported as `command`'s.
int PrepareCutDocument(const CutOptions& options, CliSession& session, const char* command);

// Runs the cut in `session`. Failures are printed as they happen. With `stopOnInterrupt`
// Ctrl-C stops the cutting as Stop does; batch, which runs many at once, sets that up itself.
// `afterRun`, when given, looks at the cutting session once the run is over, before the files
// are written (compare asks it for the recorded lines).
CutOutcome RunCut(const CutOptions& options, CliSession& session, bool stopOnInterrupt = true,
                  const std::function<void(const CuttingSession&)>& afterRun = {});

}  // namespace kelvora::cli

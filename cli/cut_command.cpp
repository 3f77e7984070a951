#include "cut_command.h"

#include "cli_session.h"
#include "cut_report.h"
#include "cut_run.h"

namespace kelvora::cli {

int RunCutCommand(const CutOptions& options, const char* command) {
  std::unique_ptr<CliSession> session = OpenSession(options.session, command);
  if (!session) return kExitFileProblem;
  const CutOutcome outcome = RunCut(options, *session);
  if (outcome.ran) PrintCutReport(options, outcome.figures, session->Doc().data());
  return outcome.exitStatus;
}

}  // namespace kelvora::cli

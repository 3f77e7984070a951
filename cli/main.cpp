// kelvora-cli: the simulator without windows, for batch work and scripts.

#include <unistd.h>

#include <cstdio>
#include <new>
#include <variant>

#include "batch_command.h"
#include "command_line.h"
#include "compare_command.h"
#include "config_commands.h"
#include "cut_command.h"
#include "doc/document_prompts.h"
#include "estimate_command.h"
#include "options.h"
#include "standard_output.h"
#include "trace_command.h"

namespace {
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for compilers that do not deduce an aggregate's arguments yet (clang 14).
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;
}  // namespace

int main(int argc, char** argv) {
  using namespace kelvora::cli;
  // Into a file or a pipe, reports and help texts stay in the buffer until the close, which
  // tells why a write failed; a failure within a write to a smaller buffer loses its cause.
  // A terminal keeps its lines as they come.
  static char outputBuffer[1 << 16];
  if (isatty(fileno(stdout)) == 0) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (!parsed.command) {
    if (!CloseStandardOutput(parsed.commandName.c_str()) && parsed.exitStatus == kExitDone) return kExitFileProblem;
    return parsed.exitStatus;
  }
  int status = kExitDone;
  try {
    status = std::visit(Overloaded{[](const CutOptions& o) { return RunCutCommand(o); },
                                   [](const BatchOptions& o) { return RunBatchCommand(o); },
                                   [](const EstimateOptions& o) { return RunEstimateCommand(o); },
                                   [](const InfoOptions& o) { return RunInfoCommand(o); },
                                   [](const RenderOptions& o) { return RunRenderCommand(o); },
                                   [](const TraceOptions& o) { return RunTraceCommand(o); },
                                   [](const CompareOptions& o) { return RunCompareCommand(o); }},
                        *parsed.command);
  } catch (const std::bad_alloc&) {
    // What the commands do not catch themselves (a run setting up its threads' cutters, say)
    // is still a clear failure, never an abort.
    std::fprintf(stderr, "kelvora-cli %s: %s\n", parsed.commandName.c_str(), kelvora::kOutOfMemory);
    return kExitFileProblem;
  }
  // The report is written last; a lost one turns success into a file problem.
  if (!CloseStandardOutput(parsed.commandName.c_str()) && status == kExitDone) return kExitFileProblem;
  return status;
}

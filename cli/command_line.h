#pragma once
// The command line of kelvora-cli. Every command and every option is defined in
// command_line.cpp, which checks the values and hands the commands plain options.

#include <optional>
#include <string>
#include <variant>

#include "options.h"
#include "trace_command.h"

namespace kelvora::cli {

using Command = std::variant<CutOptions, BatchOptions, EstimateOptions, InfoOptions, RenderOptions, TraceOptions>;

struct ParsedCommandLine {
  std::optional<Command> command;  // nothing: stop with exitStatus
  int exitStatus = 0;              // 0 after help was printed, 2 after a usage error
  std::string commandName;         // "cut", ...: the name messages start with after "kelvora-cli"
};

// Parses the arguments of main. Help ("--help", "help", "help COMMAND") and the version
// ("--version") go to standard output, usage errors to standard error.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace kelvora::cli

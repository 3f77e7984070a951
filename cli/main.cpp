// kelvora-cli: the simulator without windows, for batch work and scripts.

#include <cstdio>
#include <string>
#include <vector>

#include "config_commands.h"
#include "cut_command.h"
#include "estimate_command.h"

namespace {
const char* kUsage =
    "usage: kelvora-cli COMMAND [arguments]\n"
    "\n"
    "commands:\n"
    "  cut FILE [options]        cut a tool path into the workpiece and report the result\n"
    "  estimate FILE [--json] [--inch]\n"
    "                            cutting-time estimate without cutting\n"
    "  info IN.kvd [--json]      what a saved cutting configuration holds\n"
    "  render IN.kvd --picture OUT.bmp|OUT.png [--view ...]\n"
    "                            the picture of a saved configuration\n"
    "\n"
    "common options: --settings FILE (INI settings to start from), --lenient (accept tool\n"
    "paths without the usual opening), --json (machine-readable report)\n"
    "run 'kelvora-cli COMMAND --help' for the options of a command\n";
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "cut") return kelvora::cli::RunCutCommand(args);
  if (command == "info") return kelvora::cli::RunInfoCommand(args);
  if (command == "render") return kelvora::cli::RunRenderCommand(args);
  if (command == "estimate") return kelvora::cli::RunEstimateCommand(args);
  std::fprintf(stderr, "kelvora-cli: unknown command '%s'\n%s", command.c_str(), kUsage);
  return 2;
}

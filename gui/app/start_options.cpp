#include "app/start_options.h"

#include "build_info.h"

namespace kelvora {

StartOptions ReadStartOptions(const std::vector<std::string>& arguments, bool qtOptionsRemoved) {
  StartOptions options;
  bool optionsEnded = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // "-" alone is a file name, as is everything after "--".
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      options.files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help" || argument == "-?") {
      options.help = true;
    } else if (argument == "-v" || argument == "--version") {
      options.version = true;
    } else if (argument == "--no-splash") {
      options.noSplash = true;
    } else if (qtOptionsRemoved && options.error.empty()) {
      options.error = "kelvora: unknown option '" + argument + "'";
    }
  }
  return options;
}

std::string HelpText() {
  return "Usage: kelvora [options] [file]\n"
         "Kelvora, a simulator for small three-axis milling machines\n"
         "\n"
         "Options:\n"
         "  -h, --help     Displays help on commandline options.\n"
         "  -v, --version  Displays version information.\n"
         "  --no-splash    Start without the splash picture.\n"
         "\n"
         "Arguments:\n"
         "  file           A tool path or cutting configuration to open.\n";
}

std::string VersionText() { return std::string("kelvora ") + build::kVersion + "\n"; }

}  // namespace kelvora

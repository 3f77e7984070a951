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
    } else if (argument == "--help-all") {
      options.help = true;
      options.helpAll = true;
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

std::string HelpText(bool withQtOptions) {
  std::string text =
      "Usage: kelvora [options] [file]\n"
      "Kelvora, a simulator for small three-axis milling machines\n"
      "\n"
      "Options:\n"
      "  -h, --help     Displays help on commandline options.\n"
      "  --help-all     Displays help including Qt specific options.\n"
      "  -v, --version  Displays version information.\n"
      "  --no-splash    Start without the splash picture.\n";
  if (withQtOptions) {
    // The options QApplication takes out of the command line before Kelvora reads it.
    text +=
        "  -platform <name>         The platform plugin (xcb, wayland, offscreen, ...).\n"
        "  -platformtheme <name>    The platform theme.\n"
        "  -plugin <name>           An additional plugin to load.\n"
        "  -display <name>          The X display to use.\n"
        "  -style <name>            The widget style.\n"
        "  -stylesheet <file>       A style sheet for the widgets.\n"
        "  -qwindowgeometry <geom>  The geometry of the first window.\n"
        "  -qwindowtitle <title>    The title of the first window.\n"
        "  -reverse                 Lays out the widgets from right to left.\n";
  }
  text +=
      "\n"
      "Arguments:\n"
      "  file           A tool path or cutting configuration to open.\n";
  return text;
}

std::string VersionText() { return std::string("kelvora ") + build::kVersion + "\n"; }

}  // namespace kelvora

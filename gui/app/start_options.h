#pragma once
// The window's command line, read from the raw arguments before anything needs a display:
// --help and --version answer on a terminal without one, and a file name stays the bytes the
// shell gave (a name that is not valid UTF-8 opens as kelvora-cli opens it).

#include <string>
#include <vector>

namespace kelvora {

struct StartOptions {
  bool help = false;     // -h, --help: print HelpText and end with 0
  bool helpAll = false;  // --help-all: HelpText(true), Qt's own options too
  bool version = false;  // -v, --version: print VersionText and end with 0
  bool noSplash = false;
  std::vector<std::string> files;  // in the order given; the window opens the first
  std::string error;               // an option the window does not know: print it and HelpText, end with 1
};

// arguments[0] is the program's name. Options Qt takes for itself (-platform, -style, ...)
// are removed by QApplication before the second reading; the first reading, before
// QApplication exists, only looks for --help and --version and lets everything else pass.
StartOptions ReadStartOptions(const std::vector<std::string>& arguments, bool qtOptionsRemoved);

std::string HelpText(bool withQtOptions = false);
std::string VersionText();

}  // namespace kelvora

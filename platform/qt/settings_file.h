#pragma once
// A settings file (INI, as the application writes its own) read into memory for a headless
// run: nothing the run changes is written back to the user's file.

#include <memory>
#include <string>
#include <vector>

#include "doc/settings_store.h"

namespace kelvora {

struct SettingsFileRead {
  std::unique_ptr<MemorySettingsStore> store;  // null when the file cannot be read
  std::string message;                         // why not
  std::vector<std::string> notices;            // values brought into their keys' ranges
};

// QSettings takes a file it cannot read for an empty one; a script that names a settings
// file must not run on the defaults without noticing, so such a file is refused here.
SettingsFileRead ReadSettingsFile(const std::string& path);

}  // namespace kelvora

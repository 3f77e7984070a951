#include "doc/shell/hand_over.h"

#include "doc/settings_keys.h"

namespace kelvora {

void OfferPathToRunningInstance(SettingsStore& store, const std::string& path) {
  WriteText(store, settings::kHandOverPath, path);
}

bool TakeOfferedPath(SettingsStore& store, std::string& pendingPath) {
  if (pendingPath.empty()) {
    pendingPath = ReadText(store, settings::kHandOverPath);
    if (!pendingPath.empty()) WriteText(store, settings::kHandOverPath, "");
  }
  return !pendingPath.empty();
}

}  // namespace kelvora

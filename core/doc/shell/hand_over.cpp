/*
 * Passes a file path between two runs of the program through one settings key, a mailbox with a
 * single place.
 */
#include "doc/shell/hand_over.h"

#include <filesystem>
#include <system_error>

#include "doc/settings_keys.h"

namespace kelvora {

void OfferPathToRunningInstance(SettingsStore& store, const std::string& path) {
  WriteText(store, settings::kHandOverPath, path);
}

std::string AbsoluteHandOverPath(const std::string& path) {
  if (path.empty()) return {};
  if (path.front() == '/') return path;
  // With an error code, a working folder that was deleted yields an empty result instead of an
  // exception.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  if (error || folder.empty()) return {};
  return (folder / path).string();
}

bool TakeOfferedPath(SettingsStore& store, std::string& pendingPath) {
  // A path still pending is kept, and the stored one waits for a later pass.
  if (pendingPath.empty()) {
    pendingPath = ReadText(store, settings::kHandOverPath);
    if (!pendingPath.empty()) WriteText(store, settings::kHandOverPath, "");
  }
  return !pendingPath.empty();
}

}  // namespace kelvora

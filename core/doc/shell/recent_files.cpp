/*
 * Keeps a list of paths in memory, without empty or repeated ones, and copies it from and to
 * numbered settings keys. Add and Remove change memory alone, so a change lasts beyond the session
 * only once Write has run.
 */
#include "doc/shell/recent_files.h"

#include <algorithm>

#include "doc/settings_keys.h"

namespace kelvora {
namespace {
constexpr std::string_view kSection = kRecentFileSection;
std::string KeyOf(int index) { return RecentFileKey(index); }
}  // namespace

void RecentFileList::Read(const SettingsStore& store) {
  paths_.clear();
  for (int i = 0; i < kSize; ++i) {
    std::string path = store.GetString(kSection, KeyOf(i), "");
    // Skipped entries leave no gap: stored values a, empty, a, b become the list a, b.
    if (path.empty() || std::find(paths_.begin(), paths_.end(), path) != paths_.end()) continue;
    paths_.push_back(std::move(path));
  }
}

void RecentFileList::Write(SettingsStore& store) const {
  for (int i = 0; i < kSize; ++i) {
    const size_t index = static_cast<size_t>(i);
    if (index < paths_.size()) {
      store.SetString(kSection, KeyOf(i), paths_[index]);
    } else if (store.Contains(kSection, KeyOf(i))) {
      // A key that does not exist yet is not created just to be empty.
      store.SetString(kSection, KeyOf(i), "");
    }
  }
}

void RecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  // Erasing first frees a place, so adding an entry again to a full list drops no other.
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > static_cast<size_t>(kSize)) paths_.resize(kSize);
}

void RecentFileList::Remove(size_t index) {
  if (index < paths_.size()) paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace kelvora

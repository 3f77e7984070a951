#pragma once
// The recent-file list of the File menu: the 7 files opened or saved last, newest first,
// kept in the settings store under "Recent File List" "File1" .. "File7".

#include <string>
#include <vector>

#include "doc/settings_store.h"

namespace kelvora {

class RecentFileList {
 public:
  static constexpr int kSize = 7;  // kRecentFileCount

  void Read(const SettingsStore& store);
  // Writes every entry and empties the keys of the unused ones.
  void Write(SettingsStore& store) const;

  // Puts `path` first; an entry already in the list moves up instead of appearing twice, and
  // the oldest entry drops out of a full list. Empty paths are not added.
  void Add(const std::string& path);
  // Forgets entry `index` (a file that could not be opened any more).
  void Remove(size_t index);

  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

}  // namespace kelvora

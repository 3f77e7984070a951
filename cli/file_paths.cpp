#include "file_paths.h"

#include <algorithm>
#include <filesystem>

namespace kelvora::cli {

std::string FullPath(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return path;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return path;
  // Dropping "." and doubled separators never changes the file; dropping "name/.." does when
  // name is a symbolic link, so such a path is resolved through the file system instead.
  const bool climbs = std::any_of(absolute.begin(), absolute.end(), [](const fs::path& part) { return part == ".."; });
  if (!climbs) return absolute.lexically_normal().string();
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute.string() : resolved.string();
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace kelvora::cli

/*
 * Builds a lookup function that searches a list of folders for a subroutine's file and hands back
 * its text. The function owns its folder list and so can outlive this call. The disk is read at
 * each lookup, and the first folder with a readable file wins.
 */
#include "doc/subroutine_files.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace kelvora {
namespace {

bool ReadRegularFile(const std::string& path, std::string& text) {
  struct stat info {};
  // Checked before opening, since opening a pipe can block.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (static_cast<uint64_t>(info.st_size) > kLargestSubroutineFile) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  text = bytes.str();
  // Checked again because the file may have grown since its size was taken.
  return text.size() <= kLargestSubroutineFile;
}

}  // namespace

gcode::SubroutineFinder SubroutineFinderFor(const std::string& programPath, std::vector<std::string> folders) {
  const size_t slash = programPath.rfind('/');
  if (!programPath.empty())
    folders.insert(folders.begin(), slash == std::string::npos ? "." : programPath.substr(0, slash));
  // With nothing to search, the caller gets an empty finder.
  if (folders.empty()) return {};
  return [folders = std::move(folders)](std::string_view name, std::string& text, std::string& file) {
    // A name that could leave the folder is no file name.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return false;
    std::string lower(name);
    for (char& c : lower) {
      // Only ASCII letters change; bytes of UTF-8 characters stay as they are.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    for (const std::string& folder : folders) {
      const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + lower + ".ngc";
      if (ReadRegularFile(path, text)) {
        file = lower + ".ngc";
        return true;
      }
    }
    return false;
  };
}

}  // namespace kelvora

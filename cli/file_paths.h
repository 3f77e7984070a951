#pragma once
// Paths as kelvora-cli opens them and shows them in messages, and the check of a file the CLI
// is about to read itself.

#include <string>

#include "doc/file_errors.h"

namespace kelvora::cli {

// What "-" as a tool path stands for: standard input, opened as the pipe or file it is.
inline constexpr const char* kStandardInputPath = "/dev/stdin";

// The absolute, normalised form of `path`: the same file, so that a message names the file a
// user can find whatever folder a script ran in.
std::string FullPath(const std::string& path);

// CheckReadableFile and FolderMessage are the document's (doc/file_errors.h).

// True when `text` ends in `suffix` (lower case), whatever the case of its letters: ".PNG" is a
// PNG file as ".png" is.
bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix);

}  // namespace kelvora::cli

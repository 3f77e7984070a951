#pragma once
// Paths as kelvora-cli opens them and shows them in messages, and the check of a file the CLI
// is about to read itself.

#include <string>

#include "doc/file_errors.h"

namespace kelvora::cli {

// The absolute, normalised form of `path`: the same file, so that a message names the file a
// user can find whatever folder a script ran in.
std::string FullPath(const std::string& path);

// Success when `path` opens for reading as a file; otherwise the file-error message for the
// cause (a folder counts as an invalid path).
Result CheckReadableFile(const std::string& path);

}  // namespace kelvora::cli

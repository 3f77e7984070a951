#pragma once
// Saving a file without ever destroying the one it replaces.

#include <cstddef>
#include <string>

#include "doc/file_errors.h"

namespace kelvora {

// Writes `size` bytes to `path`: a new temporary file in the same folder is written, flushed
// to the disk and then renamed over `path`, so `path` holds either its old content or the
// complete new one. An existing file's permissions carry over; a symbolic link is followed
// and its target replaced. On failure the temporary file is removed, `path` is untouched and
// the result carries the file-error message for the cause with `path` in it.
Result WriteFileAtomically(const std::string& path, const char* data, size_t size);

}  // namespace kelvora

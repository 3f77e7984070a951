#pragma once
// Saving a file without ever destroying the one it replaces, for configurations and pictures.

#include <cstddef>
#include <initializer_list>
#include <string>

#include "doc/file_errors.h"

namespace kelvora {

// A run of bytes of a file to write.
struct ByteRun {
  const void* data = nullptr;
  size_t size = 0;
};

// Writes the runs one after another to `path`: a new temporary file in the same folder is
// written, flushed to the disk and then renamed over `path`, so `path` holds either its old
// content or the complete new one.
// - An existing file is replaced only when it is a regular file the user may write; it keeps
//   its permissions (and, where the system allows, its owner). Anything else that exists
//   there (a folder, a device, a pipe) is refused with the access message and left alone.
// - A symbolic link is followed: its target is replaced (or created), never the link itself.
// - A missing folder gives the invalid-path message; another program's lock on the file the
//   sharing-violation message.
// On failure the temporary file is removed, `path` is untouched and the result carries the
// file-error message for the cause with `path` in it.
Result WriteFileAtomically(const std::string& path, std::initializer_list<ByteRun> runs);
Result WriteFileAtomically(const std::string& path, const void* data, size_t size);

}  // namespace kelvora

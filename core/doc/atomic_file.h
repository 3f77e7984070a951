#pragma once
// Saving a file without ever destroying the one it replaces, for configurations and pictures.

#include <cstddef>
#include <initializer_list>
#include <memory>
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
// - The temporary file has no name while it is written (O_TMPFILE) where the file system
//   allows it, so that nothing is left behind when the program is killed; it gets its hidden
//   name ".NAME.PID.N.tmp" only for the moment before the rename, and on other file systems
//   from the start. SIGINT, SIGTERM and SIGHUP remove such a name (save_interruption.h).
Result WriteFileAtomically(const std::string& path, std::initializer_list<ByteRun> runs);
Result WriteFileAtomically(const std::string& path, const void* data, size_t size);

// The same save for a file that is produced piece by piece (an STL file of hundreds of
// megabytes), so that it never has to be held in memory whole. The target is checked and the
// temporary file created at construction; Write appends; Commit replaces the target. A
// writer destroyed without a successful Commit removes its temporary file.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False once anything failed; Commit then gives the message.
  bool ok() const;
  void Write(const void* data, size_t size);
  Result Commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// For tests: write through a named temporary file, as on file systems without unnamed ones.
void UseNamedTemporaryFiles(bool named);

}  // namespace kelvora

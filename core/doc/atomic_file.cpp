#include "doc/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace kelvora {
namespace {

Result FailureFromErrno(int error, const std::string& path) {
  return Result::Failure(FileErrorMessage(FileErrorCauseFromErrno(error), path));
}

// The file a save must replace: the target of a symbolic link rather than the link itself.
std::string ResolveTarget(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;  // a dangling link is replaced by the file
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// Opens a new, not yet existing file beside `target`; the name starts with a dot so that a
// leftover of a crash stays out of the way. Returns -1 with errno set on failure.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath) {
  // Saves may run on several threads at once (kelvora-cli batch).
  static std::atomic<unsigned> counter{0};
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  // Kept short enough that a long target name does not make the temporary name too long.
  const std::string base = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 180);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = folder + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
    int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced does not fail the save.
void SyncFolderOf(const std::string& target) {
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

Result WriteFileAtomically(const std::string& path, const char* data, size_t size) {
  const std::string target = ResolveTarget(path);
  struct stat existing;
  const bool replacing = stat(target.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) return FailureFromErrno(EISDIR, path);

  std::string temporaryPath;
  int fd = CreateTemporaryBeside(target, temporaryPath);
  if (fd < 0) return FailureFromErrno(errno, path);
  if (replacing) fchmod(fd, existing.st_mode & 07777);  // best effort, as a copy would be

  bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporaryPath.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporaryPath.c_str());
    return FailureFromErrno(error, path);
  }
  SyncFolderOf(target);
  return Result::Success();
}

}  // namespace kelvora

#include "doc/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>

#include "doc/save_interruption.h"

namespace kelvora {
namespace {

Result Failure(FileErrorCause cause, const std::string& path) { return Result::Failure(FileErrorMessage(cause, path)); }

Result FailureFromErrno(int error, const std::string& path) { return Failure(FileErrorCauseFromErrno(error), path); }

std::string FolderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a save must write: the final target of a chain of symbolic links, which need not
// exist yet, rather than a link itself. Returns false with errno set when the chain loops.
bool ResolveTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
    if (length < 0 || static_cast<size_t>(length) >= sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(link, static_cast<size_t>(length));
    target = next.front() == '/' ? next : FolderPart(target) + next;
  }
  errno = ELOOP;
  return false;
}

// A hidden, not yet existing name beside `target`: ".NAME.PID.N.tmp".
std::string TemporaryNameBeside(const std::string& target) {
  // Saves may run on several threads at once (kelvora-cli batch).
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderPart(target);
  // Kept short enough that a long target name does not make the temporary name too long.
  const std::string base = target.substr(folder.size()).substr(0, 180);
  return folder + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
}

// Opens a new, not yet existing file with a hidden name beside `target`, registered for
// removal by a terminating signal. Returns -1 with errno set on failure.
int CreateNamedBeside(const std::string& target, std::string& temporaryPath,
                      std::unique_ptr<InterruptedSaveCleanup>& cleanup) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = TemporaryNameBeside(target);
    const TerminatingSignalsBlocked blocked;
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) cleanup = std::make_unique<InterruptedSaveCleanup>(temporaryPath);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Returns 0 or errno.
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

// Makes the rename itself durable; a folder that cannot be synced does not fail the save.
void SyncFolderOf(const std::string& target) {
  std::string folder = FolderPart(target);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The existing file at the target, held open (for writing, so that only a file the user may
// write is replaced) and locked while the new one is written.
class ExistingFile {
 public:
  ~ExistingFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Empty result when the target may be replaced or created; `exists` tells which.
  Result Check(const std::string& target, const std::string& path) {
    struct stat before {};
    if (::lstat(target.c_str(), &before) != 0) {
      if (errno == ENOENT) return Result::Success();  // a new file; the folder is checked later
      return FailureFromErrno(errno, path);
    }
    // A folder, device, pipe or socket is never replaced by a regular file.
    if (!S_ISREG(before.st_mode)) return Failure(FileErrorCause::kAccessDenied, path);
    // Non-blocking and without following links, so that a file swapped for a pipe or a link
    // meanwhile can neither block nor redirect the check.
    fd_ = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      const int error = errno;
      return FailureFromErrno(error == ELOOP || error == ENXIO ? EACCES : error, path);
    }
    if (::fstat(fd_, &info_) != 0 || !S_ISREG(info_.st_mode) || info_.st_ino != before.st_ino ||
        info_.st_dev != before.st_dev) {
      return Failure(FileErrorCause::kAccessDenied, path);
    }
    // Cooperating programs that hold a lock on the file keep it as it is.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      return errno == EWOULDBLOCK ? Failure(FileErrorCause::kSharingViolation, path) : FailureFromErrno(errno, path);
    }
    exists_ = true;
    return Result::Success();
  }

  // The new file takes over owner (where allowed) and permissions; both are best effort, as
  // with a copy.
  void CarryOverTo(int fd) const {
    if (!exists_) return;
    if (::fchown(fd, info_.st_uid, info_.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), info_.st_gid) != 0) {
      // Another owner or group is not ours to give.
    }
    ::fchmod(fd, info_.st_mode & 07777);
  }

  // Whether the target is still what was checked: the same regular file, or still nothing.
  bool Unchanged(const std::string& target) const {
    struct stat now {};
    if (::lstat(target.c_str(), &now) != 0) return !exists_ && errno == ENOENT;
    return exists_ && S_ISREG(now.st_mode) && now.st_ino == info_.st_ino && now.st_dev == info_.st_dev;
  }

 private:
  int fd_ = -1;
  bool exists_ = false;
  struct stat info_ {};
};

// Set by tests to take the path of file systems without unnamed temporary files.
std::atomic<bool> namedTemporaries{false};

// An unnamed file in the folder of `target` that only a link can make visible; -1 when the
// file system (or /proc, through which it is linked) does not offer one, or with errno set
// when the folder itself is the problem.
int CreateUnnamedBeside(const std::string& target, bool& unsupported) {
  unsupported = false;
  std::string folder = FolderPart(target);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
    return -1;
  }
  if (::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
    ::close(fd);
    unsupported = true;
    return -1;
  }
  return fd;
}

}  // namespace

struct AtomicFileWriter::State {
  std::string path;    // as given, for the messages
  std::string target;  // the file replaced: the end of a chain of links
  ExistingFile existing;
  int fd = -1;
  bool unnamed = false;
  std::string temporaryPath;  // the named temporary file, while it exists
  std::unique_ptr<InterruptedSaveCleanup> cleanup;
  Result failure = Result::Success();
  bool committed = false;

  void Fail(int error) {
    if (failure.ok) failure = FailureFromErrno(error, path);
  }

  // Gives the finished unnamed file its temporary name; ENOENT means no /proc after all.
  int LinkUnnamed() {
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporaryPath = TemporaryNameBeside(target);
      const TerminatingSignalsBlocked blocked;
      if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporaryPath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        cleanup = std::make_unique<InterruptedSaveCleanup>(temporaryPath);
        return 0;
      }
      const int error = errno;
      temporaryPath.clear();
      if (error != EEXIST) return error;
    }
    return EEXIST;
  }

  void RemoveTemporary() {
    if (!temporaryPath.empty()) ::unlink(temporaryPath.c_str());
    temporaryPath.clear();
    cleanup.reset();
  }
};

AtomicFileWriter::AtomicFileWriter(const std::string& path) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = path;
  if (!ResolveTarget(path, s.target)) {
    s.Fail(errno);
    return;
  }
  Result checked = s.existing.Check(s.target, path);
  if (!checked.ok) {
    s.failure = checked;
    return;
  }
  bool unsupported = true;
  if (!namedTemporaries.load()) s.fd = CreateUnnamedBeside(s.target, unsupported);
  s.unnamed = s.fd >= 0;
  if (s.fd < 0 && unsupported) s.fd = CreateNamedBeside(s.target, s.temporaryPath, s.cleanup);
  if (s.fd < 0) {
    // Creating a file fails with ENOENT only when a folder on the way is missing.
    const int error = errno;
    s.temporaryPath.clear();
    s.failure = error == ENOENT ? Failure(FileErrorCause::kBadPath, path) : FailureFromErrno(error, path);
    return;
  }
  s.existing.CarryOverTo(s.fd);
}

AtomicFileWriter::~AtomicFileWriter() {
  State& s = *state_;
  if (s.fd >= 0) ::close(s.fd);
  if (!s.committed) s.RemoveTemporary();
}

bool AtomicFileWriter::ok() const { return state_->failure.ok; }

void AtomicFileWriter::Write(const void* data, size_t size) {
  State& s = *state_;
  if (!s.failure.ok || size == 0) return;
  if (const int error = WriteAll(s.fd, static_cast<const char*>(data), size)) s.Fail(error);
}

Result AtomicFileWriter::Commit() {
  State& s = *state_;
  if (!s.failure.ok || s.fd < 0 || s.committed) return s.failure;
  int error = ::fsync(s.fd) != 0 ? errno : 0;
  if (error == 0 && s.unnamed) error = s.LinkUnnamed();
  // A delayed write error (network or full file systems) shows up only at close.
  if (::close(s.fd) != 0 && error == 0 && errno != EINTR) error = errno;
  s.fd = -1;
  if (error == 0 && !s.existing.Unchanged(s.target)) error = EACCES;
  if (error == 0 && ::rename(s.temporaryPath.c_str(), s.target.c_str()) != 0) error = errno;
  if (error != 0) {
    s.RemoveTemporary();
    s.Fail(error);
    return s.failure;
  }
  s.temporaryPath.clear();
  s.cleanup.reset();
  s.committed = true;
  SyncFolderOf(s.target);
  return Result::Success();
}

void UseNamedTemporaryFiles(bool named) { namedTemporaries.store(named); }

Result WriteFileAtomically(const std::string& path, std::initializer_list<ByteRun> runs) {
  AtomicFileWriter writer(path);
  for (const ByteRun& run : runs) writer.Write(run.data, run.size);
  return writer.Commit();
}

Result WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  return WriteFileAtomically(path, {ByteRun{data, size}});
}

}  // namespace kelvora

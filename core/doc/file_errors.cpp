#include "doc/file_errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelvora {

FileErrorCause FileErrorCauseFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return FileErrorCause::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR:
    case EINVAL:
      return FileErrorCause::kBadPath;
    case EMFILE:
    case ENFILE:
      return FileErrorCause::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileErrorCause::kAccessDenied;
    case EBADF:
      return FileErrorCause::kInvalidFile;
    case EMLINK:
      return FileErrorCause::kDirectoryFull;
    case ESPIPE:
      return FileErrorCause::kBadSeek;
    case EIO:
      return FileErrorCause::kHardIO;
    case ETXTBSY:
    case EBUSY:
      return FileErrorCause::kSharingViolation;
    case EDEADLK:
    case ENOLCK:
      return FileErrorCause::kLockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileErrorCause::kDiskFull;
    default:
      return FileErrorCause::kGeneric;
  }
}

std::string FileErrorMessage(FileErrorCause cause, std::string_view path) {
  const std::string p(path);
  switch (cause) {
    case FileErrorCause::kGeneric:
      return "An unknown error occurred while accessing " + p + ".";
    case FileErrorCause::kFileNotFound:
      return p + " was not found.";
    case FileErrorCause::kBadPath:
      return p + " contains an invalid path.";
    case FileErrorCause::kTooManyOpenFiles:
      return p + " could not be opened because there are too many open files.";
    case FileErrorCause::kAccessDenied:
      return "Access to " + p + " was denied.";
    case FileErrorCause::kInvalidFile:
      return "An invalid file handle was associated with " + p + ".";
    case FileErrorCause::kDirectoryFull:
      return p + " could not be created because the directory is full.";
    case FileErrorCause::kBadSeek:
      return "Seek failed on " + p;
    case FileErrorCause::kHardIO:
      return "A hardware I/O error was reported while accessing " + p + ".";
    case FileErrorCause::kSharingViolation:
      return "A sharing violation occurred while accessing " + p + ".";
    case FileErrorCause::kLockViolation:
      return "A locking violation occurred while accessing " + p + ".";
    case FileErrorCause::kDiskFull:
      return "Disk full while accessing " + p + ".";
  }
  return "An unknown error occurred while accessing " + p + ".";
}

std::string FolderMessage(const std::string& path) { return path + " is a folder, not a file."; }

Result CheckReadableFile(const std::string& path) {
  // Non-blocking, so that checking a FIFO does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Result::Failure(FileErrorMessage(FileErrorCauseFromErrno(errno), path));
  struct stat info {};
  const int error = ::fstat(fd, &info) != 0 ? errno : 0;
  ::close(fd);
  if (error == 0 && S_ISDIR(info.st_mode)) return Result::Failure(FolderMessage(path));
  if (error != 0) return Result::Failure(FileErrorMessage(FileErrorCauseFromErrno(error), path));
  return Result::Success();
}

}  // namespace kelvora

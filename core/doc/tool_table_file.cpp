#include "doc/tool_table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "doc/file_errors.h"

namespace kelvora {
namespace {

ToolTableRead Refused(std::string message) {
  ToolTableRead read;
  read.message = std::move(message);
  return read;
}

}  // namespace

ToolTableRead ReadToolTableFile(const std::string& path) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; only regular files are
  // read after that, for which the flag changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Refused(FileErrorMessage(FileErrorCauseFromErrno(errno), path));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return Refused(FileErrorMessage(FileErrorCauseFromErrno(error), path));
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return Refused(FileErrorMessage(FileErrorCause::kBadPath, path));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Refused(path + ": a tool table is read from a regular file, not from a device or a pipe");
  }
  const std::string tooLarge = path + ": a tool table file is at most 1 MiB";
  if (static_cast<uint64_t>(info.st_size) > kLargestToolTableFile) {
    ::close(fd);
    return Refused(tooLarge);
  }
  // Read to the bound and one byte beyond it, in case the file grew since fstat.
  std::string text(kLargestToolTableFile + 1, '\0');
  size_t have = 0;
  while (have < text.size()) {
    const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return Refused(FileErrorMessage(FileErrorCauseFromErrno(error), path));
    }
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  ::close(fd);
  if (have > kLargestToolTableFile) return Refused(tooLarge);
  text.resize(have);
  ToolTableRead read = ParseToolTableFile(path, text);
  if (!read.ok) read.message = path + ": " + read.message;
  return read;
}

}  // namespace kelvora

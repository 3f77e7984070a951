#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kelvora::cli {

bool CloseStandardOutput(const char* command) {
  errno = 0;
  int error = std::fflush(stdout) != 0 ? errno : 0;
  // A failed write earlier (a report longer than the buffer) leaves its mark on the stream.
  bool lost = error != 0 || std::ferror(stdout) != 0;
  errno = 0;
  if (std::fclose(stdout) != 0) {
    // A standard output closed from the start only matters when something was written to it,
    // and then the flush has failed already.
    if (errno != EBADF && !lost) {
      error = errno;
      lost = true;
    }
  }
  if (!lost) return true;
  const char* name = command != nullptr && command[0] != '\0' ? command : nullptr;
  std::fprintf(stderr, "kelvora-cli%s%s: the report could not be written to standard output%s%s%s\n",
               name != nullptr ? " " : "", name != nullptr ? name : "", error != 0 ? " (" : "",
               error != 0 ? std::strerror(error) : "", error != 0 ? ")" : "");
  return false;
}

}  // namespace kelvora::cli

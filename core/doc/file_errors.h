#pragma once
// User-facing messages for file failures, one per cause, with the file's full path in the
// text. Shared by loading, saving configurations and picture export.

#include <string>
#include <string_view>

#include "sim/result.h"

namespace kelvora {

enum class FileErrorCause {
  kGeneric,
  kFileNotFound,
  kBadPath,
  kTooManyOpenFiles,
  kAccessDenied,
  kInvalidFile,
  kDirectoryFull,
  kBadSeek,
  kHardIO,
  kSharingViolation,
  kLockViolation,
  kDiskFull,
};

// Maps an errno value of a failed open, read or write to its cause.
FileErrorCause FileErrorCauseFromErrno(int error);

// The message for a cause with `path` in place of %1.
std::string FileErrorMessage(FileErrorCause cause, std::string_view path);

// "PATH is a folder, not a file."
std::string FolderMessage(const std::string& path);

// Success when `path` opens for reading as a file (a FIFO is not waited for); otherwise the
// file-error message for the cause, or FolderMessage for a folder.
Result CheckReadableFile(const std::string& path);

inline constexpr const char* kUnexpectedFileFormat = "Unexpected file format.";
inline constexpr const char* kFailedToOpenDocument = "Failed to open document.";
inline constexpr const char* kFailedToSaveDocument = "Failed to save document.";

}  // namespace kelvora

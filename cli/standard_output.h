#pragma once
// A report that could not be written (a full disk, /dev/full, a closed pipe) must not end in
// exit status 0: the script would go on without it.

namespace kelvora::cli {

// Flushes and closes standard output. False, with the reason on standard error after
// "kelvora-cli COMMAND: ", when anything written to it was lost.
bool CloseStandardOutput(const char* command);

}  // namespace kelvora::cli

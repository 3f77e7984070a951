#pragma once
// The one kind of failure of a standard G-code program: a message for the user and the line
// of the file it belongs to. The run stops at that line; what was cut before it stays.

#include <cstdint>
#include <string>

namespace kelvora::gcode {

struct GcodeError {
  int32_t line = 0;  // 1 for the first line of the file
  std::string message;
  bool operator==(const GcodeError&) const = default;
};

// "Line 12: <message>", the text of the status bar and the CLI report.
inline std::string FormatGcodeError(const GcodeError& error) {
  return "Line " + std::to_string(error.line) + ": " + error.message;
}

// Moves a program may make in one cutting run: one line can expand to billions (a drilling
// cycle's repeats and pecks, an arc of many turns), which would never end.
inline constexpr int64_t kDefaultMoveLimit = 200'000'000;

// Programs at least this long are read on a thread of their own while the run cuts, where
// the machine has a second processor (see gcode_read_ahead.h).
inline constexpr int32_t kReadAheadBytes = 1 << 20;

// The fault of a program that would make more than `limit` moves.
inline std::string MoveLimitMessage(int64_t limit) {
  return "more than " + std::to_string(limit) + " moves: the run ends here";
}

}  // namespace kelvora::gcode

#pragma once
// Command-set detection: which of the three command sets a tool-path stream uses.

#include <cstdint>
#include <optional>

namespace kelvora {

enum CommandSet : int32_t {
  kZCommandSet = 0,
  kPlotterSet = 1,
  kNcCodeSet = 2,
  // Standard G-code (RS-274/NGC): never detected, chosen by the file's name or the user.
  kStandardGcodeSet = 3,
};

// The first deciding pattern in the stream wins. Returns nothing for an empty stream, a
// stream without any pattern, or one whose deciding character is its last byte.
std::optional<CommandSet> DetectCommandSet(const char* data, int32_t length);

// "z", "plotter", "nc" or "gcode".
const char* CommandSetName(CommandSet set);

}  // namespace kelvora

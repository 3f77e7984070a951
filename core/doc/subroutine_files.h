#pragma once
// Subroutine files of standard G-code: a program that calls O<name> without defining it gets
// the sub from the file name.ngc (the name in lower case, as the controller looks it up) in
// the program's own folder, then in each folder of a search path.

#include <string>
#include <string_view>
#include <vector>

#include "sim/gcode/gcode_interpreter.h"

namespace kelvora {

// Larger subroutine files are not read: a sub is a few lines, a device never ends.
inline constexpr size_t kLargestSubroutineFile = size_t{16} << 20;

// The finder for a program read from `programPath` (may be empty: then only `folders`).
// Only regular files are read.
gcode::SubroutineFinder SubroutineFinderFor(const std::string& programPath, std::vector<std::string> folders);

}  // namespace kelvora

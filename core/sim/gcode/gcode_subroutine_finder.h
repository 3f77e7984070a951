#pragma once
// How a standard G-code run finds the file of a subroutine its program calls but does not
// define (O<name> call): given the name as written, the file's text and its name for
// messages, or false when there is no such file.

#include <functional>
#include <string>
#include <string_view>

namespace kelvora::gcode {

using SubroutineFinder = std::function<bool(std::string_view name, std::string& text, std::string& file)>;

}  // namespace kelvora::gcode
